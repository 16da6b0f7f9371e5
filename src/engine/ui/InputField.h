#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/content/PersistentCalls.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;
struct KeyEvent;
template <class T>
class TypeBuilder;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

// A one-line text box: a tap focuses it and puts the caret where it landed; typed text (the
// keyboard's through the window, or `ProcessInput` from code) goes in at the caret, or replaces
// the selection, filtered by the content type; Backspace, Delete, Left, Right, Home, End (with
// Shift they extend the selection) and Ctrl+A edit as on a desktop; return or a press elsewhere
// ends the edit. The caret blinks at the insertion point and the selection is drawn in the
// selection colour, both with the text component. The line never wraps: when it is wider than
// the text's rect, the text component shows the part that fits, scrolled to keep the caret in
// view. The placeholder shows while it is empty. The text component draws its text as typed (no
// rich-text tags) on one line.
class InputField final : public Selectable, public IPointerClickHandler {
public:
    static void Describe(TypeBuilder<InputField>& type);

    const std::string& text() const { return m_Text; }
    // Keeps only what the content type and the character limit allow.
    void SetText(std::string_view text);
    Text* textComponent() const;
    void SetTextComponent(Text* text);
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* placeholder);
    InputContentType contentType() const { return m_ContentType; }
    void SetContentType(InputContentType type);
    // Most characters (code points) the text may hold; 0 for no limit.
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit);
    Color selectionColor() const { return m_SelectionColor; }
    void SetSelectionColor(const Color& c);
    // Blinks per second; 0 keeps the caret on.
    float caretBlinkRate() const { return m_CaretBlinkRate; }
    void SetCaretBlinkRate(float rate);
    // In the text's rect units.
    float caretWidth() const { return m_CaretWidth; }
    void SetCaretWidth(float width);
    PersistentCalls<const std::string&>& onValueChanged() { return m_OnValueChanged; }
    PersistentCalls<const std::string&>& onEndEdit() { return m_OnEndEdit; }

    bool isFocused() const { return m_focused; }
    // Focuses it with the caret after the last character.
    void ActivateInputField();
    // Ends the edit (on-end-edit runs) when focused.
    void DeactivateInputField();
    // Typed text as the keyboard sends it: '\b' deletes the selection or the character before the
    // caret, '\n' ends the edit; anything else replaces the selection or goes in at the caret.
    // Ignored unless focused.
    void ProcessInput(std::string_view typed);
    // One editing key (typed text in the event goes through ProcessInput). Ignored unless focused.
    void ProcessKey(const KeyEvent& key);

    // Caret and selection anchor in code points from the start; the selection lies between them.
    int caretPosition() const;
    // Moves the caret there (clamped to the text) and empties the selection.
    void SetCaretPosition(int position);
    int selectionAnchorPosition() const;
    // Selects from there (clamped) to the caret.
    void SetSelectionAnchorPosition(int position);
    void SelectAll();
    // Whether the caret is drawn now: focused, no selection, in the lit half of its blink.
    bool caretVisible() const;
    // The first character the text component shows (code points), past what scrolled off the left.
    int drawStart() const { return m_drawStart; }

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Edit;
    void Validate();
    // Whether `c` may go in under the content type, in a text of `codepoints` (with a dot already
    // when `hasDot`); `atStart` when it would be the first character, `signAfter` when a '-'
    // follows the insertion point.
    bool Accepts(bool atStart, bool signAfter, size_t codepoints, bool hasDot, uint32_t c) const;
    std::string Filter(std::string_view text) const;
    Edit Begin() const;
    void Type(Edit& e, uint32_t c) const;
    // Takes the edit's text and caret; false when an on-value-changed listener destroyed the field.
    bool Apply(Edit& e);
    void RestartBlink();
    // Shows the visible part of the text and the placeholder, then the caret and selection.
    void Refresh();
    void UpdateMarks();
    size_t ByteOffset(int codepoints) const;

    std::string m_Text;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    InputContentType m_ContentType = InputContentType::Standard;
    int m_CharacterLimit = 0;
    Color m_SelectionColor{0.659f, 0.808f, 1.0f, 0.753f};
    float m_CaretBlinkRate = 0.85f;
    float m_CaretWidth = 2.0f;
    PersistentCalls<const std::string&> m_OnValueChanged;
    PersistentCalls<const std::string&> m_OnEndEdit;

    bool m_focused = false;
    int m_focusFrame = -1;             // keys of the frame it was focused in were meant for something else
    size_t m_caret = 0, m_anchor = 0;  // byte offsets into m_Text, on code point boundaries
    int m_drawStart = 0, m_drawEnd = 0;
    double m_blinkStart = 0;
    bool m_caretShown = false;    // what the marks show
    float m_laidOutWidth = -1;    // the text rect's width the visible part was picked for
    std::vector<float> m_prefix;  // pen position before each character of the whole text
};

}  // namespace engine
