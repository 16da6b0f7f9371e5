#pragma once

namespace engine {

class GameObject;
class Component;

// The wake/sleep/tear-down walks over object trees, in child order, parents first.
class Lifecycle {
public:
    // Wakes and enables what in the tree is now active in the hierarchy.
    static void Wake(GameObject* root);
    // Disables what in the tree was live; the tree has just stopped being active.
    static void Sleep(GameObject* root);
    // Disable, then OnDestroy, for the whole tree; marks it so nothing wakes it again.
    static void TearDown(GameObject* root);
    static void WakeComponent(Component* component);
    static void NotifyChildrenChanged(GameObject* parent);
};

}  // namespace engine
