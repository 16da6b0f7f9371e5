#pragma once
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/content/PersistentCalls.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;
template <class T>
class TypeBuilder;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

// A one-line text box: a click focuses it, typed text (the keyboard's through the window, or
// `ProcessInput` from code) goes in filtered by the content type, and return or a press elsewhere
// ends the edit. Its text shows in the text component; the placeholder shows while it is empty.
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
    void SetSelectionColor(const Color& c) { m_SelectionColor = c; }
    PersistentCalls<const std::string&>& onValueChanged() { return m_OnValueChanged; }
    PersistentCalls<const std::string&>& onEndEdit() { return m_OnEndEdit; }

    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    // Ends the edit (on-end-edit runs) when focused.
    void DeactivateInputField();
    // Typed text as the keyboard sends it: '\b' deletes the last character, '\n' ends the edit.
    // Ignored unless focused.
    void ProcessInput(std::string_view typed);

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Validate();
    // Whether `c` may follow `current` under the content type.
    // `codepoints` and `hasDot` describe `current`, kept by the caller.
    bool Accepts(const std::string& current, size_t codepoints, bool hasDot, uint32_t c) const;
    std::string Filter(std::string_view text) const;
    void Refresh();

    std::string m_Text;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    InputContentType m_ContentType = InputContentType::Standard;
    int m_CharacterLimit = 0;
    Color m_SelectionColor{0.659f, 0.808f, 1.0f, 0.753f};
    PersistentCalls<const std::string&> m_OnValueChanged;
    PersistentCalls<const std::string&> m_OnEndEdit;
    bool m_focused = false;
};

}  // namespace engine
