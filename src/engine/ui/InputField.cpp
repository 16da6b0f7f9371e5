/*
 * Turns typed or assigned text into a stored string that holds only well-formed UTF-8 accepted by
 * the content type and limit. Text from SetText, loading or the keyboard is decoded one code point
 * at a time, passed through Accepts and encoded again. A change is pushed to the text component
 * and placeholder by Refresh, then told to the value listeners. Focus gates the keyboard path:
 * ActivateInputField opens an edit, Update feeds it to ProcessInput, and DeactivateInputField
 * closes it and tells the end-edit listeners.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include "engine/base/Utf8.h"
#include "engine/content/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Reads one UTF-8 code point at `i` and moves past it; U+FFFD for anything that is not
// well-formed (overlong forms, surrogates, values past U+10FFFF, cut-off sequences), so the text
// never holds bytes that are not UTF-8.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    size_t length = 1;
    const int32_t c = DecodeUtf8(s, i, length);
    if (c < 0) {
        ++i;
        // Only one byte is skipped, so decoding resumes at the very next byte and the caller's
        // loop still moves forward.
        return 0xFFFD;
    }
    i += length;
    return static_cast<uint32_t>(c);
}

// Writes the lead byte, then six bits in each continuation byte. U+00E9 takes the second branch:
// 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Counts the bytes that do not have the form 10xxxxxx, which is one per character in well-formed
// text: C3 A9 31 counts as 2.
size_t CountCodepoints(std::string_view s) {
    size_t n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// Drops trailing continuation bytes and then their lead byte, so a multi-byte character goes as a
// whole; an empty string stays as it is.
void PopCodepoint(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
}

// Without SDL's video subsystem the field still takes focus and ProcessInput; only SDL's text
// input calls are skipped.
bool KeyboardAvailable() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

void InputField::Describe(TypeBuilder<InputField>& type) {
    type.Base<Selectable>();
    type.Enum<InputContentType>({{"Standard", InputContentType::Standard},
                                 {"IntegerNumber", InputContentType::IntegerNumber},
                                 {"DecimalNumber", InputContentType::DecimalNumber}});
    type.Field("m_Text", &InputField::m_Text);
    type.Field("m_TextComponent", &InputField::m_TextComponent);
    type.Field("m_Placeholder", &InputField::m_Placeholder);
    type.Field("m_ContentType", &InputField::m_ContentType);
    type.Field("m_CharacterLimit", &InputField::m_CharacterLimit);
    type.Field("m_SelectionColor", &InputField::m_SelectionColor);
    type.Field("m_OnValueChanged", &InputField::m_OnValueChanged);
    type.Field("m_OnEndEdit", &InputField::m_OnEndEdit);
    type.AfterLoad(&InputField::Validate);
    type.Method("ActivateInputField", &InputField::ActivateInputField);
    type.Method("DeactivateInputField", &InputField::DeactivateInputField);
}

void InputField::Validate() {
    // The limit is settled before Filter runs, because Accepts reads it. Loading stores the text
    // directly, so no value listener runs.
    if (m_CharacterLimit < 0) m_CharacterLimit = 0;
    m_Text = Filter(m_Text);
}

Text* InputField::textComponent() const {
    return m_TextComponent.Get();
}
void InputField::SetTextComponent(Text* text) {
    m_TextComponent = text;
    Refresh();
}
Graphic* InputField::placeholder() const {
    return m_Placeholder.Get();
}
void InputField::SetPlaceholder(Graphic* placeholder) {
    m_Placeholder = placeholder;
    Refresh();
}

void InputField::SetContentType(InputContentType type) {
    m_ContentType = type;
    // Filters the present text again under the new type: going from Standard to IntegerNumber
    // turns "a1.5" into "15", and listeners hear of it.
    SetText(m_Text);
}

void InputField::SetCharacterLimit(int limit) {
    m_CharacterLimit = limit > 0 ? limit : 0;
    SetText(m_Text);
}

// Judges one character against the text before it, so an unfinished number such as "-" or "."
// passes. A minus is taken only at the start, and a dot only once in a decimal.
bool InputField::Accepts(const std::string& current, size_t codepoints, bool hasDot, uint32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;  // control characters never go into the text
    if (m_CharacterLimit > 0 && codepoints >= static_cast<size_t>(m_CharacterLimit)) return false;
    switch (m_ContentType) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty());
        case InputContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty()) || (c == '.' && !hasDot);
    }
    return false;
}

std::string InputField::Filter(std::string_view text) const {
    // Counts kept as it goes: asking the text so far for each character would cost the square of
    // a long paste.
    std::string out;
    size_t codepoints = 0;
    bool hasDot = false;
    for (size_t i = 0; i < text.size();) {
        const uint32_t c = NextCodepoint(text, i);
        // A refused character is dropped and the scan goes on: as a decimal, "-1.2.3" becomes
        // "-1.23".
        if (!Accepts(out, codepoints, hasDot, c)) continue;
        AppendUtf8(out, c);
        ++codepoints;
        hasDot = hasDot || c == '.';
    }
    return out;
}

void InputField::SetText(std::string_view text) {
    std::string filtered = Filter(text);
    // Equal text refreshes the visuals but calls no listener.
    if (filtered == m_Text) {
        Refresh();
        return;
    }
    m_Text = std::move(filtered);
    Refresh();
    // Listeners hear a copy: one of them may destroy the field (and its text) before the next.
    const std::string value = m_Text;
    m_OnValueChanged.Invoke(value);
}

void InputField::Refresh() {
    if (Text* t = textComponent()) t->SetText(m_Text);
    if (Graphic* p = placeholder()) p->SetEnabled(m_Text.empty());
}

void InputField::ActivateInputField() {
    if (m_focused || !IsLive() || !IsInteractable()) return;
    m_focused = true;
    // Update ends the edit once another object is selected, so the field has to select its own.
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
    if (KeyboardAvailable()) SDL_StartTextInput();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the listeners run, so one that calls this again returns at once and the end
    // is told only once.
    m_focused = false;
    if (KeyboardAvailable()) SDL_StopTextInput();
    const std::string value = m_Text;
    m_OnEndEdit.Invoke(value);
}

void InputField::ProcessInput(std::string_view typed) {
    if (!m_focused) return;
    // Edits a copy, so a whole batch tells the listeners at most once. With "1." held as a
    // decimal, "\b\b2\n" removes both characters, adds 2, reports "2" and then ends the edit;
    // input after the newline is dropped.
    std::string text = m_Text;
    size_t codepoints = CountCodepoints(text);
    bool hasDot = text.find('.') != std::string::npos;
    bool ended = false;
    for (size_t i = 0; i < typed.size() && !ended;) {
        const uint32_t c = NextCodepoint(typed, i);
        if (c == '\b') {
            if (text.empty()) continue;
            // A decimal holds at most one dot, so removing it leaves none and a new one may be
            // typed.
            if (text.back() == '.') hasDot = false;
            PopCodepoint(text);
            --codepoints;
        } else if (c == '\n' || c == '\r') {
            ended = true;
        } else if (Accepts(text, codepoints, hasDot, c)) {
            AppendUtf8(text, c);
            ++codepoints;
            hasDot = hasDot || c == '.';
        }
    }
    if (text != m_Text) {
        m_Text = std::move(text);
        Refresh();
        // A listener may destroy the field: then the edit is over with it.
        const Ref<InputField> alive = this;
        const std::string value = m_Text;
        m_OnValueChanged.Invoke(value);
        if (!alive) return;
    }
    // Comes after the value listeners, so they hear the final text before the end-edit ones. If a
    // listener already ended the edit, this does nothing.
    if (ended) DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    // Disabling in mid-edit counts as an end: text input stops and the end-edit listeners run.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!m_focused) return;
    // A press on anything else (or nothing) ends the edit.
    EventSystem* system = EventSystem::current();
    // Checked before reading the keyboard, so a field that lost the selection takes none of this
    // frame's characters.
    if (!IsInteractable() || (system && system->currentSelectedGameObject() != gameObject())) {
        DeactivateInputField();
        return;
    }
    if (!Input::inputString().empty()) ProcessInput(Input::inputString());
}

}  // namespace engine
