#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {

class Collision;
class Collider;
class Collision2D;
class Collider2D;

// A component with an enabled switch and the script callbacks. Every callback is optional.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsEnabledSelf() const override { return m_enabled; }
    bool isActiveAndEnabled() const { return IsLive(); }

    // Runs the routine's first step now; the handle reads null once it ended or was stopped.
    Ref<Coroutine> StartCoroutine(Routine routine);
    void StopCoroutine(const Ref<Coroutine>& routine);
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    virtual void OnGUI() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnRectTransformDimensionsChange() {}

    // 2-D physics: contacts of the object's colliders and its body's (see Collider2D).
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    friend class Physics2DWorld;

    void HandleAwake() override;
    void HandleEnable() override;
    void HandleDisable() override;
    void HandleDestroy() override;
    void HandleDeactivate() override;
    void HandleChildrenChanged() override;

private:
    friend class Runtime;
    friend class RoutineScheduler;
    // The 3-D physics world sends OnCollisionEnter, OnTriggerEnter and OnTriggerExit.
    friend class PhysicsWorld;
    // The UI layout sends OnRectTransformDimensionsChange.
    friend class Canvas;
    bool m_enabled = true;
    bool m_started = false;
    bool m_startQueued = false;
    uint32_t m_liveIndex = UINT32_MAX;   // place in the frame's list of live behaviours
    std::vector<Coroutine*> m_routines;  // running routines it owns; each knows its place here
};

}  // namespace engine
