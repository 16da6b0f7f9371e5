#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/content/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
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

// The code point boundary before `i` (0 at the start) and after it (the size at the end).
size_t PrevBoundary(std::string_view s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}
size_t NextBoundary(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}
// `i` clamped to the text and moved back onto a code point's first byte.
size_t Snap(std::string_view s, size_t i) {
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Where the caret stands before visible character k (after the last one for k at the end), in
// the text's rect units.
float CaretX(const TextGenerator& g, int k) {
    if (g.placedLines().empty()) return 0;
    const TextGenerator::LinePlacement& line = g.placedLines().front();
    const size_t end = std::min(line.end, g.characterCount());
    const size_t count = end > line.begin ? end - line.begin : 0;
    if (k <= 0 && count == 0) return line.x;
    if (static_cast<size_t>(std::max(k, 0)) < count)
        return g.characterX(line.begin + static_cast<size_t>(std::max(k, 0)));
    return g.characterX(end - 1) + g.characterAdvance(end - 1);
}

// Without SDL's video subsystem the field still takes focus and ProcessInput; only SDL's text
// input calls are skipped.
bool KeyboardAvailable() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

struct InputField::Edit {
    std::string text;
    size_t caret = 0, anchor = 0;
    std::string pending;    // accepted characters waiting to go in at the caret, in one insert
    size_t codepoints = 0;  // of text and pending
    bool hasDot = false;
    int dotOutsideSelection = -1;  // found on first need: -1 not yet looked, else 0 or 1
    bool ended = false;

    void Flush() {
        if (pending.empty()) return;
        text.insert(caret, pending);
        caret += pending.size();
        anchor = caret;
        pending.clear();
    }
    void Erase(size_t from, size_t to) {
        const std::string_view gone = std::string_view(text).substr(from, to - from);
        codepoints -= CountCodepoints(gone);
        const bool dot = gone.find('.') != std::string_view::npos;
        text.erase(from, to - from);
        if (dot) hasDot = text.find('.') != std::string::npos;
        caret = anchor = from;
    }
    bool DeleteSelection() {
        if (caret == anchor) return false;
        dotOutsideSelection = -1;
        Erase(std::min(caret, anchor), std::max(caret, anchor));
        return true;
    }
    void Backspace() {
        Flush();
        if (!DeleteSelection() && caret > 0) Erase(PrevBoundary(text, caret), caret);
    }
    void Delete() {
        Flush();
        if (!DeleteSelection() && caret < text.size()) Erase(caret, NextBoundary(text, caret));
    }
    // Left (-1) or right (+1): one character, or to that end of the selection when it collapses.
    void Step(int direction, bool extend) {
        Flush();
        if (!extend && caret != anchor) {
            caret = anchor = direction < 0 ? std::min(caret, anchor) : std::max(caret, anchor);
            return;
        }
        caret = direction < 0 ? PrevBoundary(text, caret) : NextBoundary(text, caret);
        if (!extend) anchor = caret;
    }
    void Jump(size_t to, bool extend) {
        Flush();
        caret = to;
        if (!extend) anchor = caret;
    }
};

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
    type.Field("m_CaretBlinkRate", &InputField::m_CaretBlinkRate);
    type.Field("m_CaretWidth", &InputField::m_CaretWidth);
    type.Field("m_OnValueChanged", &InputField::m_OnValueChanged);
    type.Field("m_OnEndEdit", &InputField::m_OnEndEdit);
    type.AfterLoad(&InputField::Validate);
    type.Method("ActivateInputField", &InputField::ActivateInputField);
    type.Method("DeactivateInputField", &InputField::DeactivateInputField);
}

void InputField::Validate() {
    if (m_CharacterLimit < 0) m_CharacterLimit = 0;
    if (!std::isfinite(m_CaretBlinkRate) || m_CaretBlinkRate < 0) m_CaretBlinkRate = 0.85f;
    if (!std::isfinite(m_CaretWidth) || m_CaretWidth <= 0) m_CaretWidth = 2.0f;
    m_Text = Filter(m_Text);
    m_caret = m_anchor = m_Text.size();
}

Text* InputField::textComponent() const {
    return m_TextComponent.Get();
}
void InputField::SetTextComponent(Text* text) {
    if (Text* old = textComponent(); old && old != text) old->SetMarks({});
    m_TextComponent = text;
    m_laidOutWidth = -1;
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

void InputField::SetSelectionColor(const Color& c) {
    m_SelectionColor = c;
    UpdateMarks();
}

void InputField::SetCaretBlinkRate(float rate) {
    if (std::isfinite(rate) && rate >= 0) m_CaretBlinkRate = rate;
    UpdateMarks();
}

void InputField::SetCaretWidth(float width) {
    if (std::isfinite(width) && width > 0) m_CaretWidth = width;
    UpdateMarks();
}

bool InputField::Accepts(bool atStart, bool signAfter, size_t codepoints, bool hasDot, uint32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;  // control characters never go into the text
    if (m_CharacterLimit > 0 && codepoints >= static_cast<size_t>(m_CharacterLimit)) return false;
    if (m_ContentType == InputContentType::Standard) return true;
    if (atStart && signAfter) return false;  // nothing goes in front of the sign
    const bool digit = c >= '0' && c <= '9';
    switch (m_ContentType) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            return digit || (c == '-' && atStart);
        case InputContentType::DecimalNumber:
            return digit || (c == '-' && atStart) || (c == '.' && !hasDot);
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
        if (!Accepts(out.empty(), false, codepoints, hasDot, c)) continue;
        AppendUtf8(out, c);
        ++codepoints;
        hasDot = hasDot || c == '.';
    }
    return out;
}

void InputField::SetText(std::string_view text) {
    std::string filtered = Filter(text);
    const bool changed = filtered != m_Text;
    m_Text = std::move(filtered);
    m_caret = Snap(m_Text, m_caret);
    m_anchor = Snap(m_Text, m_anchor);
    Refresh();
    if (!changed) return;
    // Listeners hear a copy: one of them may destroy the field (and its text) before the next.
    const std::string value = m_Text;
    m_OnValueChanged.Invoke(value);
}

size_t InputField::ByteOffset(int codepoints) const {
    size_t i = 0;
    for (int n = 0; n < codepoints && i < m_Text.size(); ++n) i = NextBoundary(m_Text, i);
    return i;
}

int InputField::caretPosition() const {
    return static_cast<int>(CountCodepoints(std::string_view(m_Text).substr(0, m_caret)));
}
int InputField::selectionAnchorPosition() const {
    return static_cast<int>(CountCodepoints(std::string_view(m_Text).substr(0, m_anchor)));
}
void InputField::SetCaretPosition(int position) {
    m_caret = m_anchor = ByteOffset(position);
    RestartBlink();
    Refresh();
}
void InputField::SetSelectionAnchorPosition(int position) {
    m_anchor = ByteOffset(position);
    Refresh();
}
void InputField::SelectAll() {
    m_anchor = 0;
    m_caret = m_Text.size();
    Refresh();
}

void InputField::RestartBlink() {
    // The caret stays lit while the user types or moves it.
    m_blinkStart = Time::unscaledTimeAsDouble();
}

bool InputField::caretVisible() const {
    if (!m_focused || m_caret != m_anchor) return false;
    if (m_CaretBlinkRate <= 0) return true;
    const double period = 1.0 / m_CaretBlinkRate;
    const double phase = std::fmod(Time::unscaledTimeAsDouble() - m_blinkStart, period);
    return phase < period / 2;
}

void InputField::Refresh() {
    if (Graphic* p = placeholder()) p->SetEnabled(m_Text.empty());
    Text* t = textComponent();
    if (!t) return;
    // What fits and where the caret goes follow the rect as laid out now, not at the next render.
    if (Canvas* canvas = t->canvas(); canvas && IsLive()) {
        const Ref<InputField> alive = this;
        canvas->UpdateLayout();
        if (!alive || !(t = textComponent())) return;
    }
    // Shown as typed, on one line: a tag typed in is text, and the caret maps onto characters.
    if (t->supportRichText()) t->SetSupportRichText(false);
    if (t->horizontalOverflow() != HorizontalWrapMode::Overflow)
        t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    const RectTransform* rt = t->rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    m_laidOutWidth = width;

    const int count = static_cast<int>(CountCodepoints(m_Text));
    const TextGenerator& layout = t->LayoutString(m_Text);
    int start = 0, end = count;
    if (layout.characterCount() == static_cast<size_t>(count)) {
        m_prefix.assign(static_cast<size_t>(count) + 1, 0.0f);
        for (size_t i = 0; i < layout.characterCount(); ++i)
            m_prefix[i + 1] = m_prefix[i] + layout.characterAdvance(i);
        // Wider than the rect (a rect not laid out yet shows it all): the caret stays in view,
        // and text that ends inside the rect fills it from the right.
        const float room = width + 0.01f;
        if (width > 0 && m_prefix.back() > room) {
            const int caret = m_focused ? caretPosition() : 0;  // unfocused, from its start
            start = std::clamp(m_drawStart, 0, caret);
            while (start < caret && m_prefix[caret] - m_prefix[start] > room) ++start;
            while (start > 0 && m_prefix[count] - m_prefix[start - 1] <= room) --start;
            end = start;
            while (end < count && m_prefix[end + 1] - m_prefix[start] <= room) ++end;
        }
    }
    m_drawStart = start, m_drawEnd = end;
    const size_t from = ByteOffset(start), to = ByteOffset(end);
    t->SetText(m_Text.substr(from, to - from));
    UpdateMarks();
}

void InputField::UpdateMarks() {
    Text* t = textComponent();
    if (!t) return;
    m_caretShown = caretVisible();
    std::vector<Text::Mark> marks;
    if (m_focused) {
        const TextGenerator& g = t->cachedTextGenerator();
        if (!g.placedLines().empty()) {
            const TextGenerator::LinePlacement& line = g.placedLines().front();
            const int shown = m_drawEnd - m_drawStart;
            auto visible = [&](size_t byte) {
                const int at = static_cast<int>(CountCodepoints(std::string_view(m_Text).substr(0, byte)));
                return std::clamp(at - m_drawStart, 0, shown);
            };
            if (m_caret != m_anchor) {
                const int a = visible(std::min(m_caret, m_anchor)), b = visible(std::max(m_caret, m_anchor));
                if (a < b)
                    marks.push_back(
                        {Rect::MinMaxRect(CaretX(g, a), line.bottom, CaretX(g, b), line.bottom + line.height),
                         m_SelectionColor, false});
            } else if (m_caretShown) {
                const float x = CaretX(g, visible(m_caret));
                marks.push_back(
                    {Rect(x - m_CaretWidth / 2, line.bottom, m_CaretWidth, line.height), t->color(), true});
            }
        }
    }
    // Nothing to show and nothing shown: the canvas is left alone.
    if (marks.empty() && t->marks().empty()) return;
    t->SetMarks(std::move(marks));
}

void InputField::ActivateInputField() {
    if (m_focused || !IsLive() || !IsInteractable()) return;
    m_focused = true;
    m_focusFrame = Time::frameCount();
    m_caret = m_anchor = m_Text.size();
    RestartBlink();
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
    if (KeyboardAvailable()) SDL_StartTextInput();
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    m_focused = false;
    if (KeyboardAvailable()) SDL_StopTextInput();
    m_anchor = m_caret;
    m_drawStart = 0;  // shown from its start again
    Refresh();
    const std::string value = m_Text;
    m_OnEndEdit.Invoke(value);
}

void InputField::Type(Edit& e, uint32_t c) const {
    // Judged as if the selection were gone already; a character refused leaves it in place.
    const size_t lo = std::min(e.caret, e.anchor), hi = std::max(e.caret, e.anchor);
    size_t codepoints = e.codepoints;
    bool hasDot = e.hasDot;
    if (lo != hi) {
        const std::string_view text = e.text;
        if (m_CharacterLimit > 0) codepoints -= CountCodepoints(text.substr(lo, hi - lo));
        if (c == '.' && e.hasDot) {
            if (e.dotOutsideSelection < 0)
                e.dotOutsideSelection = text.substr(0, lo).find('.') != std::string_view::npos ||
                                        text.substr(hi).find('.') != std::string_view::npos;
            hasDot = e.dotOutsideSelection > 0;
        }
    }
    const bool atStart = lo == 0 && e.pending.empty();
    const bool signAfter = hi < e.text.size() && e.text[hi] == '-';
    if (!Accepts(atStart, signAfter, codepoints, hasDot, c)) return;
    e.DeleteSelection();
    AppendUtf8(e.pending, c);
    ++e.codepoints;
    e.hasDot = e.hasDot || c == '.';
}

bool InputField::Apply(Edit& e) {
    e.Flush();
    const bool changed = e.text != m_Text;
    m_Text = std::move(e.text);
    m_caret = e.caret, m_anchor = e.anchor;
    RestartBlink();
    Refresh();
    if (!changed) return true;
    // A listener may destroy the field: then the edit is over with it.
    const Ref<InputField> alive = this;
    const std::string value = m_Text;
    m_OnValueChanged.Invoke(value);
    return alive.Get() != nullptr;
}

InputField::Edit InputField::Begin() const {
    Edit e;
    e.text = m_Text;
    e.caret = m_caret, e.anchor = m_anchor;
    e.codepoints = CountCodepoints(m_Text);
    e.hasDot = m_Text.find('.') != std::string::npos;
    return e;
}

void InputField::ProcessInput(std::string_view typed) {
    if (!m_focused) return;
    Edit e = Begin();
    for (size_t i = 0; i < typed.size() && !e.ended;) {
        const uint32_t c = NextCodepoint(typed, i);
        if (c == '\b')
            e.Backspace();
        else if (c == '\n' || c == '\r')
            e.ended = true;
        else
            Type(e, c);
    }
    if (Apply(e) && e.ended) DeactivateInputField();
}

void InputField::ProcessKey(const KeyEvent& key) {
    if (!m_focused) return;
    if (key.key == KeyCode::None) {
        ProcessInput(key.text);
        return;
    }
    Edit e = Begin();
    switch (key.key) {
        case KeyCode::Backspace:
            e.Backspace();
            break;
        case KeyCode::Delete:
            e.Delete();
            break;
        case KeyCode::LeftArrow:
            e.Step(-1, key.shift);
            break;
        case KeyCode::RightArrow:
            e.Step(+1, key.shift);
            break;
        case KeyCode::Home:
            e.Jump(0, key.shift);
            break;
        case KeyCode::End:
            e.Jump(e.text.size(), key.shift);
            break;
        case KeyCode::A:
            if (key.control) e.anchor = 0, e.caret = e.text.size();
            break;
        case KeyCode::Return:
            e.ended = true;
            break;
        case KeyCode::None:
            break;
    }
    if (Apply(e) && e.ended) DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData& data) {
    ActivateInputField();
    Text* t = textComponent();
    if (!m_focused || !t) return;
    // The caret goes to the character boundary nearest the tap.
    const Vector3 local = t->transform()->InverseTransformPoint({data.position.x, data.position.y, 0});
    const TextGenerator& g = t->cachedTextGenerator();
    const int shown = m_drawEnd - m_drawStart;
    int best = 0;
    for (int k = 1; k <= shown; ++k)
        if (std::fabs(CaretX(g, k) - local.x) < std::fabs(CaretX(g, best) - local.x)) best = k;
    m_caret = m_anchor = ByteOffset(m_drawStart + best);
    RestartBlink();
    Refresh();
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
    // The text's rect was laid out anew: what fits changed.
    if (Text* t = textComponent())
        if (const RectTransform* rt = t->rectTransform(); rt && rt->rect().width != m_laidOutWidth) Refresh();
    if (!m_focused) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // This frame's keys go in before a press elsewhere ends the edit: they were typed while it had
    // the focus. A field focused in this frame leaves them to the one that had it.
    if (Time::frameCount() != m_focusFrame) {
        const Ref<InputField> alive = this;
        const std::vector<KeyEvent>& keys = Input::keyEvents();
        for (size_t i = 0; i < keys.size() && m_focused; ++i) {
            const KeyEvent key = keys[i];
            ProcessKey(key);
            if (!alive) return;
        }
        if (!m_focused) return;
    }
    // A press on anything else (or nothing) ends the edit.
    EventSystem* system = EventSystem::current();
    if (system && system->currentSelectedGameObject() != gameObject()) {
        DeactivateInputField();
        return;
    }
    if (caretVisible() != m_caretShown) UpdateMarks();
}

}  // namespace engine
