// --input pointer scripts: whatever reads replays, frame by frame, through Input as a run would.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrEnabled(false);
    engine::Input::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<engine::ScriptedPointerSource> script =
        engine::ScriptedPointerSource::FromJson(text, "fuzz.json", error);
    if (!script) {
        if (error.empty()) std::abort();
        return 0;
    }
    // Replayed by the frame loop at 60 frames a second for the first minute of game time, as
    // --input replays it; then every event left comes out at the end of time.
    engine::ManualClock clock;
    const engine::Clock* previous = &engine::Time::clock();
    engine::Time::SetClock(&clock);
    engine::Input::SetSource(&*script);
    for (int frame = 0; frame < 3600 && !script->Finished(); ++frame) {
        clock.Advance(1.0 / 60);
        engine::Runtime::Frame(1.0 / 60);
        for (int i = 0; i < engine::Input::touchCount(); ++i) (void)engine::Input::GetTouch(i);
        for (int f = 0; f < engine::Input::MAX_FINGERS; ++f)
            if (engine::Input::GetFinger(f)) (void)engine::Input::fingerPosition(f);
        (void)engine::Input::mousePosition();
    }
    engine::Input::SetSource(nullptr);
    std::vector<engine::PointerEvent> events;
    script->Poll(INFINITY, events);
    if (!script->Finished()) std::abort();
    engine::Time::SetClock(previous);
    engine::Input::Reset();
    return 0;
}
