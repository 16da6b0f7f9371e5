// Text measured and set through FreeType with the bundled font.
#include "UIFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace enginetest {
namespace {

using engine::Font;
using engine::Rect;
using engine::TextGenerator;
using engine::TextSettings;

// Size and wrapping are the parameters because they decide the measurements here; other fields
// keep their defaults unless a test changes them.
TextSettings Settings(int size, bool wrap = false) {
    TextSettings s;
    s.font = Font::Get("Arial.ttf");
    s.fontSize = size;
    s.wrap = wrap;
    return s;
}

// Measures without a component or canvas. Wrapping is off, so the empty rect puts no limit on the
// line.
float WidthOf(const char* text, int size = 20, bool rich = true) {
    TextGenerator g;
    TextSettings s = Settings(size);
    s.richText = rich;
    g.Populate(text, s, Rect());
    return g.width();
}

TEST(FontTest, ArialResolvesToTheBundledLiberationSans) {
    Font* font = Font::Get("Arial.ttf");
    ASSERT_NE(font, nullptr);
    // The name works with and without its extension, and both give the same Font object, so they
    // share its glyphs.
    EXPECT_EQ(font, Font::Get("Arial"));
    EXPECT_EQ(font->name, "LiberationSans");
    // Liberation Sans keeps Arial's metrics: "H" advances 0.722 em.
    const Font::Glyph* h = font->GetGlyph('H', 100, engine::FontStyle::Normal);
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->advance, 72.2f, 1.0f);
}

TEST(FontTest, GlyphsAreRenderedOnce) {
    Font* font = Font::Get("Arial");
    ASSERT_NE(font, nullptr);
    WidthOf("once upon a time", 23);
    // Counted after a first run has rendered the letters at this size. The third string uses the
    // same letters in another order, so it adds none either; "Q" is new and adds exactly one.
    const int rendered = font->glyphsRendered();
    WidthOf("once upon a time", 23);
    WidthOf("a time upon once", 23);
    EXPECT_EQ(font->glyphsRendered(), rendered);
    WidthOf("Q", 23);
    EXPECT_EQ(font->glyphsRendered(), rendered + 1);
}

TEST_F(UITest, AnUnknownFontIsAnErrorNotACrash) {
    ErrorLog log;
    EXPECT_EQ(Font::Get("NoSuchFont"), nullptr);
    // The list's first entry is read next, so an empty list has to end the test here.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("NoSuchFont"), std::string::npos);
    // The second lookup fails as well but logs nothing, which keeps a caller that asks again and
    // again from filling the log.
    EXPECT_EQ(Font::Get("NoSuchFont"), nullptr);
    EXPECT_EQ(log.errors.size(), 1u) << "said once";
}

TEST(TextGeneratorTest, BoldRunsMeasureWiderAndTagsTakeNoRoom) {
    const float plain = WidthOf("Hello world");
    EXPECT_GT(plain, 0);
    EXPECT_GT(WidthOf("<b>Hello world</b>"), plain + 1);
    EXPECT_FLOAT_EQ(WidthOf("<color=#ff0000>Hello world</color>"), plain);
    // 40 is twice the default size of 20 used here. The factor of 1.9 leaves room for advances
    // that do not scale exactly.
    EXPECT_GT(WidthOf("<size=40>Hello world</size>"), plain * 1.9f);
    // Without rich text, or with a tag it does not know, the tag is text.
    EXPECT_GT(WidthOf("<b>Hello world</b>", 20, false), plain + 1);
    EXPECT_GT(WidthOf("<u>Hello world</u>"), WidthOf("Hello world"));
    // A colour name is not accepted as a value here, so the tags are measured as letters and the
    // text is far wider than a single "x".
    EXPECT_GT(WidthOf("<color=red>x</color>"), WidthOf("x") * 3);
}

TEST(TextGeneratorTest, ColourTagsColourTheirGlyphs) {
    TextGenerator g;
    TextSettings s = Settings(20);
    s.color = engine::Color::white();
    g.Populate("A<color=#00ff0080>B</color>C", s, Rect());
    // One quad for each letter: the tags add none. The count is asserted because the quads are
    // indexed below.
    ASSERT_EQ(g.quads().size(), 3u);
    EXPECT_EQ(g.quads()[0].color, engine::Color::white());
    EXPECT_NEAR(g.quads()[1].color.g, 1.0f, 1e-6f);
    EXPECT_NEAR(g.quads()[1].color.r, 0.0f, 1e-6f);
    // The last two hex digits are the alpha: 80 is 128 of 255. The closing tag returns to the
    // settings' colour for "C".
    EXPECT_NEAR(g.quads()[1].color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(g.quads()[2].color, engine::Color::white());
}

TEST(TextGeneratorTest, WrapsAtSpacesAndAlignsByTheAnchor) {
    TextGenerator g;
    TextSettings s = Settings(20, true);
    const float word = WidthOf("word");
    // The space is what two words on one line measure beyond the words themselves.
    const float space = WidthOf("word word") - 2 * word;
    // Two words fit a line, three do not.
    const Rect box(0, 0, 2 * word + space + 1, 200);
    g.Populate("word word word", s, box);
    EXPECT_EQ(g.lineCount(), 2);
    // The first line, with two words, is the widest. The space at which it breaks is not counted.
    EXPECT_NEAR(g.width(), 2 * word + space, 0.01f);
    const float lineHeight = s.font->LineHeight(20, engine::FontStyle::Normal);
    EXPECT_NEAR(g.height(), 2 * lineHeight, 0.01f);
    s.lineSpacing = 2;
    g.Populate("word word word", s, box);
    // The spacing applies to the step between lines and not to the first line: 1 + 2 = 3 line
    // heights for two lines.
    EXPECT_NEAR(g.height(), 3 * lineHeight, 0.01f);
    // A word longer than the line breaks inside it rather than spilling out.
    g.Populate("wordwordword", s, Rect(0, 0, word + 1, 200));
    EXPECT_EQ(g.lineCount(), 3);

    // Lower right: the glyphs hug the box's bottom right corner.
    s.lineSpacing = 1;
    s.alignment = engine::TextAnchor::LowerRight;
    g.Populate("word", s, Rect(0, 0, 300, 200));
    // The start values lie beyond what any quad here can have, so the first quad replaces them.
    float maxX = 0, minY = 1e9f;
    for (const auto& q : g.quads())
        maxX = std::max(maxX, q.position.xMax()), minY = std::min(minY, q.position.yMin());
    // The 3 units allow for the gap between the last glyph's edge and its advance. With y upwards,
    // the single line at the bottom has its lowest edge between 0 and one line height.
    EXPECT_NEAR(maxX, 300, 3);
    EXPECT_LT(minY, lineHeight);
    EXPECT_GE(minY, 0);
}

TEST_F(UITest, BestFitPicksTheLargestSizeThatFits) {
    auto* canvas = MakeCanvas(800, 600);
    auto* box = MakeElement(canvas, "Label");
    box->SetSizeDelta({300, 60});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->SetText("Best fit picks a size");
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(8);
    text->SetResizeTextMaxSize(120);
    Frame();
    const int size = text->fontSizeUsedForBestFit();
    // Strictly between the limits, so the size was found by fitting and not cut off by the minimum
    // or maximum.
    EXPECT_GT(size, 8);
    EXPECT_LT(size, 120);
    // Sets the text again at a given size, wrapped in the label's current rect, and compares it
    // with the 300 x 60 box. The chosen size must pass and the next one fail, which makes it the
    // largest whole size that fits. It has to run before the box is resized below.
    auto fits = [&](int s) {
        TextGenerator g;
        g.Populate(text->text(), Settings(s, true), box->rect());
        return g.height() <= 60 && g.width() <= 300;
    };
    EXPECT_TRUE(fits(size));
    EXPECT_FALSE(fits(size + 1));

    // A larger box gives a larger size; the result follows the rect without a text change.
    box->SetSizeDelta({600, 120});
    Frame();
    EXPECT_GT(text->fontSizeUsedForBestFit(), size);
}

TEST_F(UITest, PreferredSizeIsTheSizeTheTextIsDrawnAt) {
    auto* canvas = MakeCanvas(800, 600);
    auto* box = MakeElement(canvas, "Label");
    box->SetSizeDelta({100, 30});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(20);
    text->SetText("one two three four");
    Frame();
    // The preferred width is that of the unwrapped line, although the box is only 100 wide.
    EXPECT_NEAR(text->preferredWidth(), WidthOf("one two three four"), 0.01f);
    // Wrapped at 100 units: more than one line.
    const float lineHeight = Font::Get("Arial")->LineHeight(20, engine::FontStyle::Normal);
    EXPECT_GT(text->preferredHeight(), lineHeight * 1.5f);
    // Sized to its preferred width, it is one line.
    box->SetSizeDelta({text->preferredWidth(), 30});
    Frame();
    // A box exactly as wide as the line must not wrap it, or a fitted label would break its last
    // word.
    EXPECT_NEAR(text->preferredHeight(), lineHeight, 0.01f);
}

TEST_F(UITest, AnyStringMeasuresWithTheTextsSettingsAndLeavesItAlone) {
    auto* canvas = MakeCanvas(800, 600);
    auto* box = MakeElement(canvas, "Label");
    box->SetSizeDelta({50, 30});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(20);
    text->SetText("short");
    Frame();
    const float before = text->preferredWidth();
    const float lineHeight = Font::Get("Arial")->LineHeight(20, engine::FontStyle::Normal);
    // Unbounded: the box's 50 units do not wrap it.
    const engine::Vector2 size = text->MeasureString("a much longer line of text");
    EXPECT_NEAR(size.x, WidthOf("a much longer line of text"), 0.01f);
    EXPECT_NEAR(size.y, lineHeight, 0.01f);
    // A line break in the string counts even without a width limit.
    EXPECT_NEAR(text->MeasureString("one\ntwo").y, 2 * lineHeight, 0.01f);
    // Wrapped at a given width, several lines none wider than it.
    const engine::Vector2 wrapped = text->MeasureString("a much longer line of text", 100);
    EXPECT_LE(wrapped.x, 100.0f);
    EXPECT_GT(wrapped.y, 1.5f * lineHeight);
    EXPECT_FLOAT_EQ(text->preferredWidth(), before);  // its own measure is untouched
    // The text's own rich-text switch and style count.
    EXPECT_GT(text->MeasureString("<b>bold</b>").x, WidthOf("bold"));
    text->SetSupportRichText(false);
    // With the switch off, the tags are measured as letters, as WidthOf does without rich text.
    EXPECT_NEAR(text->MeasureString("<b>x</b>").x, WidthOf("<b>x</b>", 20, false), 0.01f);
    text->SetFontStyle(engine::FontStyle::Bold);
    EXPECT_GT(text->MeasureString("bold").x, WidthOf("bold"));
    EXPECT_EQ(text->text(), "short");
}

// A wrapped text's height depends on its width, so the column has to settle the label's width
// first and ask for the height after that, all within one Frame.
TEST_F(UITest, AColumnSizesAWrappedTextAtItsNewWidthInTheSameFrame) {
    auto* canvas = MakeCanvas(800, 600);
    auto* column = MakeElement(canvas, "Column");
    column->SetSizeDelta({150, 500});
    auto* layout = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    auto* label = MakeElement(column, "Label");
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(20);
    text->SetText("a few words that wrap in a narrow column");
    Frame();
    const float lineHeight = Font::Get("Arial")->LineHeight(20, engine::FontStyle::Normal);
    EXPECT_GT(label->rect().height, 2.5f * lineHeight);
    TextGenerator g;
    // An independent measurement at the column's width of 150. The rect's height of 0 does not
    // limit the text, so the result is the full wrapped height.
    g.Populate(text->text(), Settings(20, true), Rect(0, 0, 150, 0));
    EXPECT_NEAR(label->rect().height, g.height(), 1e-3f);
    // Widened: fewer lines, the height follows in the same frame.
    column->SetSizeDelta({700, 500});
    Frame();
    // At 700 units the text fits on one line. A height computed from the old width would still be
    // that of several lines.
    EXPECT_NEAR(label->rect().height, lineHeight, 1e-3f);
}

}  // namespace
}  // namespace enginetest
