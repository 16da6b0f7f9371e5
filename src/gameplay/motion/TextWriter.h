#pragma once
#include <string>
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"

namespace TSGameplay {

// Types a message into a label one character at a time, on game time. On a rich-text label a
// one-letter tag and what it encloses appear in one step, so markup never shows half typed. With
// `m_sound` every other character clicks.
class TextWriter : public TSCore::BaseBehaviour {
public:
    using Callback = engine::Delegate<void()>;

    static void Describe(engine::TypeBuilder<TextWriter>& type);

    // Starts typing text from an empty label; the callback runs after the last character.
    void SetText(const std::string& text, Callback callback = nullptr);
    // Shows the whole message at once; the interrupted typing's callback is not called.
    void FinishMessage();
    void ClearMessage();

    const std::string& message() const { return m_message; }

    float m_letterPause = 0.015f;  // seconds of game time between characters
    engine::Ref<engine::Text> m_textComp;
    bool m_sound = false;

protected:
    void Awake() override;

private:
    engine::Routine TypeText(Callback callback);
    void Show(std::string text);

    std::string m_message;
};

}  // namespace TSGameplay
