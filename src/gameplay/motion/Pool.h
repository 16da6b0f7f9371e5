#pragma once
#include <deque>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Transform;
}

namespace TSGameplay {

// Copies of a template object kept switched off under a parent until handed out. A pool that is
// not dynamic hands out only what it made at construction; a dynamic one makes more on demand.
// Elements destroyed by someone else while idle are passed over.
class Pool {
public:
    Pool(bool dynamicSize, engine::Component* templateComponent, int initialSize,
         engine::Transform* defaultParent);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Under the default parent, keeping the world position.
    template <class T>
    T* GetElement() {
        return GetElement<T>(m_defaultParent.Get(), true);
    }
    // Switched on under newParent (the default parent when null); null when the pool ran out or the
    // next element is not a T (that element is dropped).
    template <class T>
    T* GetElement(engine::Transform* newParent, bool worldPositionStays = true) {
        engine::Component* element = Take(worldPositionStays);
        if (!element) return nullptr;
        T* result = dynamic_cast<T*>(element);
        if (!result) return nullptr;
        HandOut(element, newParent, worldPositionStays);
        return result;
    }
    // Back under the default parent, keeping its world position, switched off.
    void ReturnElement(engine::Component* component);
    // Destroys every idle element; those handed out are left alone.
    void Clear();

    size_t idleCount() const { return m_elements.size(); }

private:
    engine::Component* MakeCopy(bool worldPositionStays);
    engine::Component* Take(bool worldPositionStays);
    void HandOut(engine::Component* element, engine::Transform* newParent, bool worldPositionStays);

    std::deque<engine::Ref<engine::Component>> m_elements;
    engine::Ref<engine::Component> m_template;
    bool m_dynamicSize = false;
    engine::Ref<engine::Transform> m_defaultParent;
};

}  // namespace TSGameplay
