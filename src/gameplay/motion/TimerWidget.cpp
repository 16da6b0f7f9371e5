#include "gameplay/motion/TimerWidget.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace TSGameplay {

void TimerWidget::TimeAction::Describe(engine::TypeBuilder<TimeAction>& type) {
    type.Field("time", &TimeAction::time);
    type.Field("action", &TimeAction::action);
}

void TimerWidget::Describe(engine::TypeBuilder<TimerWidget>& type) {
    type.Base<engine::Behaviour>();
    type.Enum<Format>({{"MINUTES_SECONDS", Format::MINUTES_SECONDS},
                       {"SECONDS", Format::SECONDS},
                       {"SECONDS_PLUS_1", Format::SECONDS_PLUS_1}});
    type.Field("m_display", &TimerWidget::m_display);
    type.Field("m_displayFormat", &TimerWidget::m_displayFormat);
    type.Field("m_timeActions", &TimerWidget::m_timeActions);
    type.Method("StartTimer", &TimerWidget::StartTimer);
    type.Method("PauseTimer", &TimerWidget::PauseTimer);
    type.Method("ResumeTimer", &TimerWidget::ResumeTimer);
    type.Method("AddTime", &TimerWidget::AddTime);
    type.Method("Reset", &TimerWidget::Reset);
}

void TimerWidget::StartTimer() {
    m_timer = 0;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, engine::Delegate<void()> callback) {
    m_time = m_timer = seconds;
    m_running = true;
    m_countDown = true;
    m_countDownFinishedCallback = std::move(callback);
}

void TimerWidget::Reset() {
    m_timer = m_countDown ? 0.0f : m_time;
}

void TimerWidget::Awake() {
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::Update() {
    if (!m_running) return;
    if (m_countDown) {
        m_timer -= engine::Time::deltaTime();
        if (m_timer <= 0) {
            m_timer = 0;
            m_running = false;
            if (m_countDownFinishedCallback) m_countDownFinishedCallback();
        }
    } else {
        m_timer += engine::Time::deltaTime();
    }
    // Read after the callback, which may have changed the timer.
    const int second = static_cast<int>(std::floor(m_timer));
    Show(second);
    if (!m_timeActions.empty() && second != m_lastSecond) FireTimeAction(second);
    m_lastSecond = second;
}

void TimerWidget::Show(int second) {
    engine::Text* label = m_display.Get();
    if (!label) return;
    switch (m_displayFormat) {
        case Format::SECONDS_PLUS_1:
            label->SetText(fmt::format("{}", second + 1));
            break;
        case Format::SECONDS:
            label->SetText(fmt::format("{}", second));
            break;
        case Format::MINUTES_SECONDS:
            label->SetText(
                fmt::format("{:02}:{:02}", static_cast<int>(std::floor(m_timer / 60.0f)), second % 60));
            break;
    }
}

void TimerWidget::FireTimeAction(int second) {
    // Counting down, the largest pending time is next and fires once the count is at or below it.
    // Counting up, the smallest is next and fires once its time is reached (not at the first
    // second, as the largest-first test alone would).
    auto next = m_countDown ? m_timeActions.begin() : std::prev(m_timeActions.end());
    const bool due = m_countDown ? next->time >= second : next->time <= second;
    if (!due) return;
    s_actionTime = second;
    // Removed before it runs: the action may start the timer again or add actions.
    engine::PersistentCalls<> action = std::move(next->action);
    m_timeActions.erase(next);
    action.Invoke();
}

}  // namespace TSGameplay
