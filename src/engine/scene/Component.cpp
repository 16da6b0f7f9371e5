/*
 * Answers a component's questions through its game object, which tag() and CompareTag() need to be
 * set, and hands immediate destruction to Lifecycle as a one-object batch.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace engine {

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

const std::string& Component::tag() const {
    return m_gameObject->tag();
}

bool Component::CompareTag(std::string_view tag) const {
    return m_gameObject->CompareTag(tag);
}

void Component::DestroyNow() {
    Object* self = this;
    Lifecycle::Destroy({&self, 1});
}

}  // namespace engine
