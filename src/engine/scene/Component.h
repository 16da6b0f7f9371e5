#pragma once
#include <string>
#include <string_view>

#include "engine/base/Object.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. Its life follows the object's: it is woken when the
// object first becomes active in a loaded scene and is live while the object is active.
class Component : public Object {
public:
    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Components that can be switched off answer their own flag; others are always enabled.
    virtual bool IsEnabledSelf() const { return true; }
    bool IsAwake() const { return lifeState() == LifeState::Awake || lifeState() == LifeState::Enabled; }
    bool IsLive() const { return lifeState() == LifeState::Enabled; }

protected:
    // Life-cycle steps, driven by class Lifecycle. Behaviour turns them into the script callbacks.
    virtual void HandleAwake() {}
    virtual void HandleEnable() {}
    virtual void HandleDisable() {}
    virtual void HandleDestroy() {}
    // Its object left the hierarchy's active part (deactivated or being destroyed).
    virtual void HandleDeactivate() {}
    virtual void HandleChildrenChanged() {}
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Lifecycle;
    GameObject* m_gameObject = nullptr;
};

}  // namespace engine
