#pragma once
#include <span>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Object;
class GameObject;
class Component;

// The one place where objects and components change life state (see LifeState). Every path goes
// through here: activation, enabling, Destroy, DestroyImmediate, scene unload, Instantiate, quit.
//
// Walks that call script code walk a snapshot of handles and re-check each element before each call,
// so a callback may create, destroy, move or (de)activate anything without pulling the walk from
// under it. A tree being destroyed is frozen: nothing can be added to it or moved in or out of it.
class Lifecycle {
public:
    // Wakes and enables what in the tree is now active in the hierarchy, parents first.
    static void Wake(GameObject* root);
    // Disables what in the tree was live, and stops its routines; the tree has just gone inactive.
    static void Sleep(GameObject* root);
    // Brings the tree in line with whether it is active now: Wake or Sleep. Callers use this after
    // any change of activity rather than comparing before and after, since a walk under way (and
    // its callbacks) may have left the tree's components behind its flags.
    static void Refresh(GameObject* root);
    static void WakeComponent(Component* component);
    // The component's own enabled switch changed.
    static void EnabledChanged(Component* component);

    // Tears down game objects (with their trees) and components: OnDisable for everything live,
    // then OnDestroy for everything that was woken, then every handle reads null and the memory is
    // freed. Asked for while a destruction is under way (from its callbacks), it runs right after.
    static void Destroy(std::span<Object* const> objects);
    static bool IsDestroying();

    // Moving an object out of, or into, a tree that is being destroyed is refused with an error.
    static bool CanReparent(const GameObject* object, const GameObject* newParent);
    static void NotifyChildrenChanged(GameObject* parent);

private:
    struct Leaving {
        Component* component;
        bool wasEnabled;
    };
    static void TearDown(const std::vector<Object*>& batch);
    static void MarkTree(GameObject* object);
    static void CollectTree(GameObject* object, std::vector<GameObject*>& objects,
                            std::vector<Leaving>& leaving);
    static Leaving MarkLeaving(Component* component);
    // Every change of an object's life state goes through here, along the arrows Object.h draws.
    static void MoveTo(Object* object, LifeState next);
};

}  // namespace engine
