#pragma once
#include "core/SceneSingleton.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"

namespace TSGameplay {

// The shared runner for timed routines that belong to no particular component. Its object is
// kept across scene loads, so a routine started here outlives the scene that started it.
class RoutineRunner : public TSCore::SceneSingleton<RoutineRunner> {
public:
    static void Describe(engine::TypeBuilder<RoutineRunner>& type) { type.Base<engine::Behaviour>(); }

    // Runs the routine's first step now; the handle reads null once the routine ended or stopped.
    engine::Ref<engine::Coroutine> Run(engine::Routine routine);
    // The routine never resumes, so nothing written after its last wait (its finished callback)
    // runs. Handles of routines that ended already, or that run elsewhere, are ignored.
    void Stop(const engine::Ref<engine::Coroutine>& routine);

protected:
    void Init() override;
};

}  // namespace TSGameplay
