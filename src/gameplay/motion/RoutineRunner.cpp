/*
 * Passes routines to the component's own coroutine calls, so they run on this object, not the
 * caller's.
 */
#include "gameplay/motion/RoutineRunner.h"

namespace TSGameplay {

void RoutineRunner::Init() {}

engine::Ref<engine::Coroutine> RoutineRunner::Run(engine::Routine routine) {
    return StartCoroutine(std::move(routine));
}

void RoutineRunner::Stop(const engine::Ref<engine::Coroutine>& routine) {
    StopCoroutine(routine);
}

}  // namespace TSGameplay
