#pragma once
#include "engine/scene/GameObject.h"

namespace TSGameplay {

class SceneObjectExtensions {
public:
    // The T on the object itself, else the first T up its parents, whether active or not; null for
    // none.
    template <class T>
    static T* GetComponentInSelfOrFirstParent(const engine::GameObject* object) {
        for (const engine::GameObject* o = object; o; o = o->parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
};

}  // namespace TSGameplay
