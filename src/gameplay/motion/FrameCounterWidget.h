#pragma once
#include <cstdint>
#include <deque>

#include "core/BaseBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace TSGameplay {

// Shows "FPS: " and the average frame rate of the last 30 frames, measured on the wall clock.
class FrameCounterWidget : public TSCore::BaseBehaviour {
public:
    static constexpr size_t MAX_SAMPLES = 30;
    // Milliseconds since the Unix epoch.
    using NowMs = int64_t (*)();

    static void Describe(engine::TypeBuilder<FrameCounterWidget>& type) { type.Base<engine::Behaviour>(); }

    // The wall clock it reads; null for the system's. For tests.
    static void SetClock(NowMs clock) { s_clock = clock; }

    // Newest first.
    const std::deque<float>& samples() const { return m_fps; }

protected:
    void Awake() override;
    void Update() override;

private:
    static int64_t Now();

    engine::Ref<engine::Text> m_text;
    int64_t m_lastTime = 0;
    std::deque<float> m_fps;
    static inline NowMs s_clock = nullptr;
};

}  // namespace TSGameplay
