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
    bool IsAwake() const { return m_awake; }
    bool IsLive() const { return m_live; }

protected:
    // Life-cycle steps, driven by the scene. Behaviour turns them into the script callbacks.
    virtual void HandleAwake() {}
    virtual void HandleEnable() {}
    virtual void HandleDisable() {}
    virtual void HandleDestroy() {}
    void DestroyNow() override;
    void SetLiveFlag(bool live) { m_live = live; }

private:
    friend class GameObject;
    friend class Lifecycle;
    GameObject* m_gameObject = nullptr;
    bool m_awake = false;
    bool m_live = false;
    bool m_destroyed = false;
};

}  // namespace engine
