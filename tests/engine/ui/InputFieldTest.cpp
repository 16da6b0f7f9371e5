// The input field driven as a user drives it: taps, typed text and editing keys arrive as the
// window's SDL events and go through Input and the event system.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "UIFixture.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowEvents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace enginetest {
namespace {

using engine::Input;

// A 400 x 400 window; a field at (20, 100)-(220, 140) whose text fills it but for 10 units each
// side (180 wide), and a second field below it.
class InputFieldTest : public UITest {
protected:
    static constexpr int SIZE = 400;

    void SetUp() override {
        UITest::SetUp();
        Input::Install();
        Input::Reset();
        engine::WindowEvents::Reset();
        engine::WindowEvents::SetDrawable(SIZE, SIZE, 1.0f);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        m_canvas = MakeCanvas(SIZE, SIZE);
        m_field = MakeField("Field", 100, &m_label);
        m_other = MakeField("Other", 20, nullptr);
        m_field->onEndEdit().AddListener([this](const std::string& text) { m_ended += text + "|"; });
        Frame();
    }
    void TearDown() override {
        Input::Reset();
        engine::WindowEvents::Reset();
        engine::Screen::Reset();
        UITest::TearDown();
    }
    engine::InputField* MakeField(const char* name, float y, engine::Text** label) {
        auto* box = MakeElement(m_canvas, name);
        box->SetAnchorMin({0, 0});
        box->SetAnchorMax({0, 0});
        box->SetPivot({0, 0});
        box->SetAnchoredPosition({20, y});
        box->SetSizeDelta({200, 40});
        box->gameObject()->AddComponent<engine::Image>();
        auto* field = box->gameObject()->AddComponent<engine::InputField>();
        auto* area = MakeElement(box, "Text");
        area->SetAnchorMin({0, 0});
        area->SetAnchorMax({1, 1});
        area->SetSizeDelta({-20, 0});
        auto* text = area->gameObject()->AddComponent<engine::Text>();
        text->SetFontSize(20);
        text->SetAlignment(engine::TextAnchor::MiddleLeft);
        field->SetTextComponent(text);
        if (label) *label = text;
        return field;
    }

    // SDL's events as the window reads them (window y grows downwards).
    static void Mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(SIZE - y);
        engine::WindowEvents::Handle(e);
    }
    static void Tap(float x, float y) {
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    // Long text comes in several events, as SDL's are 32 bytes (ASCII splits anywhere).
    static void Type(std::string_view text) {
        do {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            const size_t n = std::min(text.size(), sizeof(e.text.text) - 1);
            std::memcpy(e.text.text, text.data(), n);
            engine::WindowEvents::Handle(e);
            text.remove_prefix(n);
        } while (!text.empty());
    }
    static void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        engine::WindowEvents::Handle(e);
    }
    // Tapped at its left end: focused, the caret before the first character.
    void Focus() {
        Tap(32, 120);
        Frame();
        ASSERT_TRUE(m_field->isFocused());
    }
    // The text rect's left edge, in window pixels: where a left-aligned line starts.
    static float LineStart() { return 30; }

    engine::Canvas* m_canvas = nullptr;
    engine::InputField* m_field = nullptr;
    engine::InputField* m_other = nullptr;
    engine::Text* m_label = nullptr;
    std::string m_ended;
};

TEST_F(InputFieldTest, EditingKeysWorkAtTheCaretInTheOrderTheyCame) {
    Focus();
    struct Step {
        const char* what;
        void (*events)();
        const char* text;
        int caret, anchor;
    };
    const Step steps[] = {
        {"typed", [] { Type("abc"); }, "abc", 3, 3},
        {"two lefts and a letter", [] { Key(SDLK_LEFT), Key(SDLK_LEFT), Type("X"); }, "aXbc", 2, 2},
        {"in one frame: text, a left, more text", [] { Type("12"), Key(SDLK_LEFT), Type("3"); }, "aX132bc", 4,
         4},
        {"home and a letter", [] { Key(SDLK_HOME), Type("-"); }, "-aX132bc", 1, 1},
        {"end and backspace", [] { Key(SDLK_END), Key(SDLK_BACKSPACE); }, "-aX132b", 7, 7},
        {"home and delete", [] { Key(SDLK_HOME), Key(SDLK_DELETE); }, "aX132b", 0, 0},
        {"right past the end stays at the end", [] { Key(SDLK_END), Key(SDLK_RIGHT); }, "aX132b", 6, 6},
        {"shift+left selects", [] { Key(SDLK_LEFT, KMOD_LSHIFT), Key(SDLK_LEFT, KMOD_LSHIFT); }, "aX132b", 4,
         6},
        {"left collapses the selection to its start", [] { Key(SDLK_LEFT); }, "aX132b", 4, 4},
        {"shift+home then typing replaces", [] { Key(SDLK_HOME, KMOD_LSHIFT), Type("Z"); }, "Z2b", 1, 1},
        {"ctrl+a selects all", [] { Key(SDLK_a, KMOD_LCTRL); }, "Z2b", 3, 0},
        {"backspace deletes the selection", [] { Key(SDLK_BACKSPACE); }, "", 0, 0},
        {"left and backspace at the start do nothing", [] { Key(SDLK_LEFT), Key(SDLK_BACKSPACE); }, "", 0, 0},
        {"multi-byte characters move as one",
         [] { Type("\xC3\xA9t\xC3\xA9"), Key(SDLK_LEFT), Key(SDLK_BACKSPACE); }, "\xC3\xA9\xC3\xA9", 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.events();
        Frame();
        EXPECT_EQ(m_field->text(), step.text);
        EXPECT_EQ(m_field->caretPosition(), step.caret);
        EXPECT_EQ(m_field->selectionAnchorPosition(), step.anchor);
    }
    // Return ends the edit; keys after it go nowhere.
    Key(SDLK_RETURN);
    Type("late");
    Frame();
    EXPECT_FALSE(m_field->isFocused());
    EXPECT_EQ(m_field->text(), "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(m_ended, "\xC3\xA9\xC3\xA9|");
}

TEST_F(InputFieldTest, NumberFieldsKeepTheirFormWhereverTheCaretIs) {
    struct Case {
        engine::InputContentType type;
        const char* before;
        void (*events)();
        const char* after;
    };
    for (const Case& c : {
             Case{engine::InputContentType::IntegerNumber, "-5", [] { Key(SDLK_HOME), Type("3"); }, "-5"},
             Case{engine::InputContentType::IntegerNumber, "-5", [] { Key(SDLK_HOME), Type("-"); }, "-5"},
             Case{engine::InputContentType::IntegerNumber, "5", [] { Key(SDLK_HOME), Type("-"); }, "-5"},
             Case{engine::InputContentType::IntegerNumber, "12", [] { Key(SDLK_LEFT), Type("-"); }, "12"},
             Case{engine::InputContentType::DecimalNumber, "1.5", [] { Key(SDLK_HOME), Type("."); }, "1.5"},
             Case{engine::InputContentType::DecimalNumber, "1.5",
                  [] { Key(SDLK_LEFT), Key(SDLK_BACKSPACE, KMOD_NONE), Type("."); }, "1.5"},
             Case{engine::InputContentType::DecimalNumber, "1.5", [] { Key(SDLK_a, KMOD_LCTRL), Type(".2"); },
                  ".2"},
             // A character refused leaves the selection for the next one.
             Case{engine::InputContentType::IntegerNumber, "123", [] { Key(SDLK_a, KMOD_LCTRL), Type("x"); },
                  "123"},
             Case{engine::InputContentType::IntegerNumber, "123", [] { Key(SDLK_a, KMOD_LCTRL), Type("x4"); },
                  "4"},
             Case{engine::InputContentType::DecimalNumber, "1.5",
                  [] { Key(SDLK_LEFT, KMOD_LSHIFT), Type("."); }, "1.5"},
         }) {
        SCOPED_TRACE(c.before);
        m_field->SetContentType(c.type);
        m_field->SetText(c.before);
        m_field->ActivateInputField();
        c.events();
        Frame();
        EXPECT_EQ(m_field->text(), c.after);
        m_field->DeactivateInputField();
    }
    // A full field takes a character in place of a selected one.
    m_field->SetContentType(engine::InputContentType::Standard);
    m_field->SetCharacterLimit(3);
    m_field->SetText("abc");
    m_field->ActivateInputField();
    Key(SDLK_LEFT, KMOD_LSHIFT);
    Type("de");
    Frame();
    EXPECT_EQ(m_field->text(), "abd");
}

TEST_F(InputFieldTest, AKeyTypedInTheFrameOfATapElsewhereIsNotLost) {
    Focus();
    Type("ab");
    Frame();
    // The last key and a tap on nothing in one frame, in both orders.
    Type("c");
    Tap(300, 300);
    Frame();
    EXPECT_FALSE(m_field->isFocused());
    EXPECT_EQ(m_field->text(), "abc");
    EXPECT_EQ(m_ended, "abc|");

    Focus();
    Key(SDLK_END);
    Frame();
    Tap(300, 300);
    Key(SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(m_field->text(), "ab");
    EXPECT_EQ(m_ended, "abc|ab|");

    // A tap on the other field with a key in the same frame: the key was meant for this one, and
    // only this one gets it.
    Focus();
    Key(SDLK_END);
    Frame();
    Type("!");
    Tap(40, 40);
    Frame();
    EXPECT_EQ(m_field->text(), "ab!");
    EXPECT_TRUE(m_other->isFocused());
    EXPECT_EQ(m_other->text(), "");
    Type("x");
    Frame();
    EXPECT_EQ(m_other->text(), "x");
    EXPECT_EQ(m_field->text(), "ab!");
}

TEST_F(InputFieldTest, TheCaretBlinksAtTheInsertionPointAndTheSelectionShowsInItsColour) {
    EXPECT_TRUE(m_label->marks().empty()) << "no caret before the field is focused";
    Focus();
    Type("Wide");
    Frame();
    const float xMin = m_label->rectTransform()->rect().xMin();
    auto caretX = [&] {
        for (const engine::Text::Mark& m : m_label->marks())
            if (m.overGlyphs) return m.rect.center().x - xMin;
        return -1.0f;
    };
    EXPECT_TRUE(m_field->caretVisible());
    EXPECT_NEAR(caretX(), m_label->MeasureString("Wide").x, 0.5f);
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    Frame();
    EXPECT_NEAR(caretX(), m_label->MeasureString("Wi").x, 0.5f);
    const engine::Text::Mark* caret = &m_label->marks().front();
    EXPECT_EQ(caret->color, m_label->color());
    EXPECT_GT(caret->rect.height, 15) << "the caret spans the line";
    EXPECT_FLOAT_EQ(caret->rect.width, m_field->caretWidth());

    // 0.85 blinks a second: off after 0.6 s, on again after 1.2 s, and lit at once by a key.
    Frames(36);
    EXPECT_FALSE(m_field->caretVisible());
    EXPECT_LT(caretX(), 0);
    Frames(36);
    EXPECT_TRUE(m_field->caretVisible());
    EXPECT_GE(caretX(), 0);
    Frames(36);
    EXPECT_LT(caretX(), 0);
    Key(SDLK_RIGHT);
    Frame();
    EXPECT_NEAR(caretX(), m_label->MeasureString("Wid").x, 0.5f);

    // A selection instead of the caret, under the glyphs, in the field's colour.
    m_field->SetSelectionColor(engine::Color(1, 0, 0, 0.5f));
    Key(SDLK_HOME, KMOD_LSHIFT);
    Frame();
    ASSERT_EQ(m_label->marks().size(), 1u);
    const engine::Text::Mark& selection = m_label->marks().front();
    EXPECT_FALSE(selection.overGlyphs);
    EXPECT_EQ(selection.color, engine::Color(1, 0, 0, 0.5f));
    EXPECT_NEAR(selection.rect.xMin() - xMin, 0, 0.5f);
    EXPECT_NEAR(selection.rect.width, m_label->MeasureString("Wid").x, 0.5f);
    // The edit ends: nothing is drawn.
    Tap(300, 300);
    Frame();
    EXPECT_TRUE(m_label->marks().empty());
}

TEST_F(InputFieldTest, ALongLineScrollsToKeepTheCaretInViewAndNeverWraps) {
    Focus();
    // No spaces: a measured string leaves out its trailing ones, the caret does not.
    const std::string all = "Pack-my-box-with-five-dozen-liquor-jugs,-quickly";
    Type(all);
    Frame();
    const float width = m_label->rectTransform()->rect().width;
    ASSERT_GT(m_label->MeasureString(all).x, width) << "the line is wider than the field";
    auto shows = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_LE(m_label->MeasureString(m_label->text()).x, width + 0.01f) << m_label->text();
        EXPECT_EQ(m_label->cachedTextGenerator().lineCount(), 1);
        EXPECT_EQ(all.substr(static_cast<size_t>(m_field->drawStart()), m_label->text().size()),
                  m_label->text());
    };
    // At the end: the text's end shows, and the caret stands after it inside the rect.
    shows("at the end");
    EXPECT_GT(m_field->drawStart(), 0);
    EXPECT_TRUE(all.ends_with(m_label->text()));
    EXPECT_EQ(m_field->text(), all);
    // Home scrolls back to the start.
    Key(SDLK_HOME);
    Frame();
    shows("at home");
    EXPECT_EQ(m_field->drawStart(), 0);
    EXPECT_TRUE(all.starts_with(m_label->text()));
    // Moving right past the shown part scrolls just far enough.
    const int shown = static_cast<int>(m_label->text().size());
    for (int i = 0; i <= shown; ++i) Key(SDLK_RIGHT);
    Frame();
    shows("one past the shown part");
    const int start = m_field->drawStart();
    EXPECT_GT(start, 0);
    EXPECT_EQ(m_field->caretPosition(), shown + 1);
    EXPECT_LE(m_field->caretPosition(), start + static_cast<int>(m_label->text().size()));
    EXPECT_GT(m_label
                  ->MeasureString(
                      all.substr(static_cast<size_t>(start - 1), static_cast<size_t>(shown + 2 - start)))
                  .x,
              width)
        << "scrolled no further than needed";
    // A tap on the shown text puts the caret where it landed: here, its first character.
    Tap(31, 120);
    Frame();
    EXPECT_EQ(m_field->caretPosition(), m_field->drawStart());
    // Deleting from the end pulls the text back in from the left.
    Key(SDLK_END);
    for (int i = 0; i < 10; ++i) Key(SDLK_BACKSPACE);
    Frame();
    shows("shortened");
    EXPECT_TRUE(all.substr(0, all.size() - 10).ends_with(m_label->text()));
    EXPECT_GT(m_label->MeasureString(m_label->text()).x, width - 20) << "no room wasted on the right";
    // The edit ends: it shows from its start.
    Tap(300, 300);
    Frame();
    EXPECT_EQ(m_field->drawStart(), 0);
    EXPECT_TRUE(all.starts_with(m_label->text()));
}

TEST_F(InputFieldTest, ATapPutsTheCaretAtTheNearestCharacterBoundary) {
    m_field->SetText("Wide");
    Frame();
    const float wi = m_label->MeasureString("Wi").x;
    Tap(LineStart() + wi + 1, 120);
    Frame();
    EXPECT_TRUE(m_field->isFocused());
    EXPECT_EQ(m_field->caretPosition(), 2);
    Tap(210, 120);  // right of the text: after its end
    Frame();
    EXPECT_EQ(m_field->caretPosition(), 4);
    Type("!");
    Frame();
    EXPECT_EQ(m_field->text(), "Wide!");
}

}  // namespace
}  // namespace enginetest
