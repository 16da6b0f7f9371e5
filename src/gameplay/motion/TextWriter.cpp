/*
 * Types a message into a label one character after another from a coroutine. SetText stores the
 * text, empties the label and starts TypeText, which splits the stored text and appends each piece
 * to what the label already shows, pausing in between. Since the label itself holds the progress,
 * an earlier run has to be stopped before a new one begins. FinishMessage stops the run and writes
 * the stored text whole.
 */
#include "gameplay/motion/TextWriter.h"

#include "audio/AudioSoundList.h"
#include "core/AudioAccess.h"
#include "core/Umbrella.h"
#include "engine/base/Debug.h"
#include "engine/base/Utf8.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace TSGameplay {

namespace {

// The message split into characters (code points), so a letter of several bytes is typed whole.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        engine::DecodeUtf8(text, at, length);
        // A length of 0 would leave `at` where it is and loop forever, so each pass moves on by at
        // least one byte.
        if (length == 0) length = 1;
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace

void TextWriter::Describe(engine::TypeBuilder<TextWriter>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_letterPause", &TextWriter::m_letterPause);
    type.Field("m_textComp", &TextWriter::m_textComp);
    type.Field("m_sound", &TextWriter::m_sound);
    type.Method("FinishMessage", &TextWriter::FinishMessage);
    type.Method("ClearMessage", &TextWriter::ClearMessage);
}

void TextWriter::Awake() {
    if (!m_textComp) m_textComp = GetComponent<engine::Text>();
    if (!m_textComp) engine::Debug::LogError("TextWriter on " + gameObject()->name + " has no text label");
    Show("");
}

void TextWriter::SetText(const std::string& text, Callback callback) {
    // Stopped first, because an old run still going would append its characters to the new
    // message.
    StopAllCoroutines();
    Show("");
    m_message = text;
    StartCoroutine(TypeText(std::move(callback)));
}

void TextWriter::FinishMessage() {
    StopAllCoroutines();
    Show(m_message);
}

void TextWriter::ClearMessage() {
    Show("");
}

void TextWriter::Show(std::string text) {
    if (engine::Text* label = m_textComp.Get()) label->SetText(std::move(text));
}

engine::Routine TextWriter::TypeText(Callback callback) {
    const std::vector<std::string> chars = Characters(m_message);
    const size_t count = chars.size();
    for (size_t i = 0; i < count; ++i) {
        engine::Text* label = m_textComp.Get();
        if (!label) co_return;
        std::string shown = label->text() + chars[i];
        if (chars[i] == "<" && label->supportRichText() && i + 2 < count && chars[i + 2] == ">") {
            // A one-letter tag: type it, what it encloses and its closing tag at once.
            const std::string& tag = chars[i + 1];
            // For the letters Hi enclosed in a b tag, i is 0 and the closing tag starts at k = 5,
            // so characters 1 to 8 are added and i moves to 8. If no closing tag is found, the
            // bracket is typed like any other character.
            for (size_t k = i + 2; k + 3 < count; ++k) {
                if (chars[k] == "<" && chars[k + 1] == "/" && chars[k + 2] == tag) {
                    for (size_t j = i + 1; j <= k + 3; ++j) shown += chars[j];
                    i = k + 3;
                    break;
                }
            }
        }
        label->SetText(std::move(shown));
        if (m_sound) {
            TSCore::AudioAccess* audio = TSCore::Umbrella::Audio();
            if (TSAudio::AudioSoundList* sounds = audio ? audio->AudioSoundList() : nullptr)
                audio->PlaySFX(sounds->Talk);
        }
        m_sound = !m_sound;
        co_await engine::WaitForSeconds{m_letterPause};
    }
    if (callback) callback();
}

}  // namespace TSGameplay
