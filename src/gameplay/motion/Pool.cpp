/*
 * Keeps switched-off copies of a template in a queue and lends them out. Take gives the copy at
 * the front, or makes one when the queue is empty and the pool is dynamic; HandOut then parents it
 * and switches it on, and ReturnElement puts it at the back of the queue. Elements lent out are
 * not tracked until they come back.
 */
#include "gameplay/motion/Pool.h"

#include "engine/base/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

namespace TSGameplay {

Pool::Pool(bool dynamicSize, engine::Component* templateComponent, int initialSize,
           engine::Transform* defaultParent)
    : m_template(templateComponent), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    if (!templateComponent) {
        engine::Debug::LogError("Pool: no template; the pool stays empty");
        return;
    }
    for (int i = 0; i < initialSize; ++i) {
        engine::Component* element = MakeCopy(false);
        if (!element) break;
        element->gameObject()->SetActive(false);
        m_elements.emplace_back(element);
    }
}

engine::Component* Pool::MakeCopy(bool worldPositionStays) {
    engine::Component* original = m_template.Get();
    if (!original) return nullptr;
    engine::Component* copy = engine::Instantiate(original, m_defaultParent.Get(), worldPositionStays);
    if (copy) copy->gameObject()->name = original->gameObject()->name;
    return copy;
}

engine::Component* Pool::Take(bool worldPositionStays) {
    while (!m_elements.empty()) {
        engine::Component* element = m_elements.front().Get();
        // Popped before the check, so references to destroyed elements leave the queue too.
        m_elements.pop_front();
        if (element) return element;
    }
    return m_dynamicSize ? MakeCopy(worldPositionStays) : nullptr;
}

void Pool::HandOut(engine::Component* element, engine::Transform* newParent, bool worldPositionStays) {
    // Parented before it is switched on, so code that runs on activation finds it in place.
    element->transform()->SetParent(newParent ? newParent : m_defaultParent.Get(), worldPositionStays);
    element->gameObject()->SetActive(true);
}

void Pool::ReturnElement(engine::Component* component) {
    if (!component) return;
    component->transform()->SetParent(m_defaultParent.Get(), true);
    m_elements.emplace_back(component);
    component->gameObject()->SetActive(false);
}

// Afterwards a dynamic pool makes new copies on demand, while a fixed one has nothing to give
// until elements return.
void Pool::Clear() {
    while (!m_elements.empty()) {
        if (engine::Component* element = m_elements.front().Get())
            engine::Object::Destroy(element->gameObject());
        m_elements.pop_front();
    }
}

}  // namespace TSGameplay
