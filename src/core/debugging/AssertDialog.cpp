/*
 * Holds one error report and draws it anew on each overlay pass, sized from the current screen.
 * Initialise loads the report and freezes time; Ignore or Close lifts the freeze, then tells the
 * owner. Hiding the dialog is left to those callbacks.
 */
#include "core/debugging/AssertDialog.h"

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/overlay/GUI.h"
#include "engine/overlay/GUIStyle.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"

namespace TSCore {

namespace {
constexpr int TITLE_FONT_SIZE = 70;
constexpr int REPORT_FONT_SIZE = 40;
constexpr int BUTTON_FONT_SIZE = 60;
}  // namespace

void AssertDialog::Initialise(AssertManager::ErrorContainer errorContainer, ClosedCallback closedCallback,
                              IgnoreCallback ignoreCallback) {
    m_errorContainer = std::move(errorContainer);
    m_closedCallback = std::move(closedCallback);
    m_ignoreCallback = std::move(ignoreCallback);
    // Read before the scale becomes 0. Calling Initialise again without Ignore or Close in between
    // would save 0 here, and the buttons would then restore a frozen game.
    m_previousTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
}

void AssertDialog::Ignore() {
    // Restored before the callback: if that calls Initialise for the next report, it must read the
    // game's own scale and its freeze must be the last write.
    engine::Time::SetTimeScale(m_previousTimeScale);
    // The callback may hand this dialog the next report at once.
    const std::string hash = m_errorContainer.encrypt;
    if (m_ignoreCallback) m_ignoreCallback(hash);
}

void AssertDialog::Close() {
    engine::Time::SetTimeScale(m_previousTimeScale);
    if (m_closedCallback) m_closedCallback();
}

void AssertDialog::OnGUI() {
    const float screenWidth = static_cast<float>(engine::Screen::width());
    const float screenHeight = static_cast<float>(engine::Screen::height());
    const float boxWidth = screenWidth * 0.9f;
    const float boxHeight = screenHeight * 0.85f;
    const engine::Rect box((screenWidth - boxWidth) / 2, (screenHeight - boxHeight) / 2, boxWidth, boxHeight);

    engine::GUIStyle boxStyle = engine::GUIStyle::box(TITLE_FONT_SIZE);
    boxStyle.backgroundColor = engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    boxStyle.textColor = engine::Color::white();
    engine::GUI::Box(box, "ASSERT", boxStyle);

    engine::GUIStyle reportStyle = engine::GUIStyle::label(REPORT_FONT_SIZE);
    reportStyle.textColor = engine::Color::white();
    const float reportWidth = boxWidth * 0.8f;
    // Centring 80 % of the height leaves 10 % below, just the height of the buttons: in a box 1700
    // high at y 150, text ends and buttons start at 1680.
    const float reportHeight = boxHeight * 0.8f;
    engine::GUI::Label(engine::Rect(box.x + (boxWidth - reportWidth) / 2,
                                    box.y + (boxHeight - reportHeight) / 2, reportWidth, reportHeight),
                       m_errorContainer.message, reportStyle);

    engine::GUIStyle buttonStyle = engine::GUIStyle::button(BUTTON_FONT_SIZE);
    buttonStyle.textColor = engine::Color::white();
    const float buttonWidth = boxWidth / 2;
    const float buttonHeight = boxHeight / 10;
    const float buttonY = box.y + boxHeight - buttonHeight;
    if (engine::GUI::Button(engine::Rect(box.x, buttonY, buttonWidth, buttonHeight), "IGNORE", buttonStyle)) {
        Ignore();
        // The callback may have loaded the next report, so this pass must not go on to test CLOSE.
        return;
    }
    if (engine::GUI::Button(engine::Rect(box.x + buttonWidth, buttonY, buttonWidth, buttonHeight), "CLOSE",
                            buttonStyle))
        Close();
}

}  // namespace TSCore
