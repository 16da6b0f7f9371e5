#pragma once
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace TSGameplay {

// A timer on game time (it stretches in slow motion) that counts up or down, shows itself on an
// optional label and fires authored actions at whole seconds, one per change of the second.
class TimerWidget : public TSCore::BaseBehaviour {
public:
    enum class Format { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };

    struct TimeAction {
        int time = 0;  // whole seconds
        engine::PersistentCalls<> action;
        static void Describe(engine::TypeBuilder<TimeAction>& type);
    };

    static void Describe(engine::TypeBuilder<TimerWidget>& type);

    void SetDisplay(engine::Text* label) { m_display = label; }
    bool IsRunning() const { return m_running; }
    float GetTime() const { return m_timer; }

    void StartTimer();
    void StartCountDown(float seconds, engine::Delegate<void()> callback = nullptr);
    void PauseTimer() { m_running = false; }
    void ResumeTimer() { m_running = true; }
    void AddTime(float seconds) { m_timer += seconds; }
    // A count-down goes to 0, a count-up to the last count-down's starting value.
    void Reset();

    // The whole second at which the last time action fired.
    static int ActionTime() { return s_actionTime; }

    engine::Ref<engine::Text> m_display;
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;  // largest time first once created

protected:
    void Awake() override;
    void Update() override;

private:
    void Show(int second);
    void FireTimeAction(int second);

    float m_timer = 0;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0;
    int m_lastSecond = -1;
    engine::Delegate<void()> m_countDownFinishedCallback;
    static inline int s_actionTime = 0;
};

}  // namespace TSGameplay
