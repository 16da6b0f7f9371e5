#include "gameplay/motion/FrameCounterWidget.h"

#include <fmt/format.h>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace TSGameplay {

namespace {

// The number with at most two decimals, no trailing zeros and no leading zero: 59.5 as "59.5",
// 0.25 as ".25", 0 as "".
std::string FormatUpToTwoDecimals(float value) {
    std::string text = fmt::format("{:.2f}", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    const bool negative = !text.empty() && text.front() == '-';
    const size_t digits = negative ? 1 : 0;
    if (text.size() > digits && text[digits] == '0') text.erase(digits, 1);
    if (text == "-") text.clear();
    return text;
}

}  // namespace

int64_t FrameCounterWidget::Now() {
    if (s_clock) return s_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void FrameCounterWidget::Awake() {
    m_text = GetComponent<engine::Text>();
    m_lastTime = Now();
}

void FrameCounterWidget::Update() {
    const int64_t now = Now();
    const int64_t elapsed = now - m_lastTime;
    // Two frames within one millisecond (fast headless runs) or a clock set back give no rate.
    if (elapsed <= 0) {
        m_lastTime = now;
        return;
    }
    m_fps.push_front(1.0f / (static_cast<float>(elapsed) / 1000.0f));
    if (m_fps.size() > MAX_SAMPLES) m_fps.pop_back();
    float sum = 0;
    for (float f : m_fps) sum += f;
    if (engine::Text* label = m_text.Get())
        label->SetText("FPS: " + FormatUpToTwoDecimals(sum / static_cast<float>(m_fps.size())));
    m_lastTime = now;
}

}  // namespace TSGameplay
