#include "engine/ui/InputField.h"

#include <SDL.h>

#include "engine/content/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Reads one UTF-8 code point at `i` and moves past it; U+FFFD for a broken sequence.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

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

size_t CountCodepoints(std::string_view s) {
    size_t n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

void PopCodepoint(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
}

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
    SetText(m_Text);
}

void InputField::SetCharacterLimit(int limit) {
    m_CharacterLimit = limit > 0 ? limit : 0;
    SetText(m_Text);
}

bool InputField::Accepts(const std::string& current, uint32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;  // control characters never go into the text
    if (m_CharacterLimit > 0 && CountCodepoints(current) >= static_cast<size_t>(m_CharacterLimit))
        return false;
    switch (m_ContentType) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty());
        case InputContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string::npos);
    }
    return false;
}

std::string InputField::Filter(std::string_view text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const uint32_t c = NextCodepoint(text, i);
        if (Accepts(out, c)) AppendUtf8(out, c);
    }
    return out;
}

void InputField::SetText(std::string_view text) {
    std::string filtered = Filter(text);
    if (filtered == m_Text) {
        Refresh();
        return;
    }
    m_Text = std::move(filtered);
    Refresh();
    m_OnValueChanged.Invoke(m_Text);
}

void InputField::Refresh() {
    if (Text* t = textComponent()) t->SetText(m_Text);
    if (Graphic* p = placeholder()) p->SetEnabled(m_Text.empty());
}

void InputField::ActivateInputField() {
    if (m_focused || !IsLive() || !IsInteractable()) return;
    m_focused = true;
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
    if (KeyboardAvailable()) SDL_StartTextInput();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    m_focused = false;
    if (KeyboardAvailable()) SDL_StopTextInput();
    m_OnEndEdit.Invoke(m_Text);
}

void InputField::ProcessInput(std::string_view typed) {
    if (!m_focused) return;
    std::string text = m_Text;
    bool ended = false;
    for (size_t i = 0; i < typed.size() && !ended;) {
        const uint32_t c = NextCodepoint(typed, i);
        if (c == '\b')
            PopCodepoint(text);
        else if (c == '\n' || c == '\r')
            ended = true;
        else if (Accepts(text, c))
            AppendUtf8(text, c);
    }
    if (text != m_Text) {
        m_Text = std::move(text);
        Refresh();
        m_OnValueChanged.Invoke(m_Text);
    }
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
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!m_focused) return;
    // A press on anything else (or nothing) ends the edit.
    EventSystem* system = EventSystem::current();
    if (!IsInteractable() || (system && system->currentSelectedGameObject() != gameObject())) {
        DeactivateInputField();
        return;
    }
    if (!Input::inputString().empty()) ProcessInput(Input::inputString());
}

}  // namespace engine
