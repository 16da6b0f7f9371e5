/*
 * Turns life cycle events into script callbacks and ties routines to the component that started
 * them. Enabling and disabling also enter and remove the behaviour in the live list through
 * SceneHooks, whose entries may be unset. Deactivation and destruction stop its routines;
 * disabling alone does not.
 */
#include "engine/scene/Behaviour.h"

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneHooks.h"

namespace engine {

Behaviour::~Behaviour() {
    // Objects torn down without the life cycle (end of the run) still leave no trace behind.
    if (auto removeLive = SceneHooks::Current().removeLive) removeLive(this);
    if (!m_routines.empty()) RoutineScheduler::StopAll(this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Lifecycle::EnabledChanged(this);
}

void Behaviour::HandleAwake() {
    Awake();
}

// The behaviour is listed as live and queued for its start before OnEnable runs, so script code
// there already finds it registered.
void Behaviour::HandleEnable() {
    const SceneHooks& hooks = SceneHooks::Current();
    if (hooks.addLive) hooks.addLive(this);
    if (hooks.queueStart) hooks.queueStart(this);
    OnEnable();
}

void Behaviour::HandleDisable() {
    if (auto removeLive = SceneHooks::Current().removeLive) removeLive(this);
    OnDisable();
}

void Behaviour::HandleDestroy() {
    StopAllCoroutines();
    OnDestroy();
}

void Behaviour::HandleDeactivate() {
    StopAllCoroutines();
}

void Behaviour::HandleChildrenChanged() {
    OnTransformChildrenChanged();
}

Ref<Coroutine> Behaviour::StartCoroutine(Routine routine) {
    GameObject* o = gameObject();
    if (!o || !o->activeInHierarchy()) {
        Debug::LogError(
            fmt::format("Routine not started: \"{}\" is not active.", o ? o->name : std::string("?")));
        return {};
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const Ref<Coroutine>& routine) {
    Coroutine* c = routine.Get();
    // Another behaviour's routine is left alone, as is one already stopping from inside its own
    // step, which has no owner any more.
    if (c && c->owner() == this) RoutineScheduler::Stop(c);
}

void Behaviour::StopAllCoroutines() {
    RoutineScheduler::StopAll(this);
}

}  // namespace engine
