#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text box: a font by name (content says "Arial"), size, style, alignment, line spacing,
// wrapping, and the rich-text subset of TextGenerator. Best fit picks the largest size between the
// minimum and maximum at which the whole text fits the rect. The preferred width is the widest
// line unwrapped; the preferred height is the text's height wrapped at the rect's width; both come
// from the same layout that draws. The layout is redone only when the text, a setting or the
// rect changed.
class Text final : public Graphic {
public:
    static void Describe(TypeBuilder<Text>& type);

    const std::string& text() const { return m_Text; }
    void SetText(std::string text);
    const std::string& font() const { return m_Font; }
    void SetFont(std::string name);
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a);
    float lineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float s);
    bool supportRichText() const { return m_RichText; }
    void SetSupportRichText(bool v);
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return m_BestFit; }
    void SetResizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return m_MinSize; }
    void SetResizeTextMinSize(int v);
    int resizeTextMaxSize() const { return m_MaxSize; }
    void SetResizeTextMaxSize(int v);

    float preferredWidth();
    // Any string laid out with this text's font, size, style, line spacing and rich-text switch,
    // on one line per line break (never wrapped): its widest line and its height. Zero without a
    // font. The same layout draws, so a box of this size holds the string.
    Vector2 MeasureString(std::string_view text);
    // As above, wrapped at `width` as this text would wrap.
    Vector2 MeasureString(std::string_view text, float width);
    float preferredHeight();
    // The size the last layout used (the best fit's pick when it is on).
    int fontSizeUsedForBestFit();
    // The layout that draws, brought up to date: where each character and line sits in the rect.
    const TextGenerator& cachedTextGenerator();
    // Any string laid out unwrapped as MeasureString does; valid until the next measure.
    const TextGenerator& LayoutString(std::string_view text);

    // Rectangles drawn with the text, in its rect's units: a text box's selection under the
    // glyphs and its caret over them. Run-time only (not saved, not copied).
    struct Mark {
        Rect rect;
        Color color;
        bool overGlyphs = false;
    };
    void SetMarks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return m_marks; }

    void Populate(UIMeshBuilder& builder) override;
    bool DrawnBounds(const Rect& rect, Rect& bounds) override;

protected:
    void OnRectTransformDimensionsChange() override;

private:
    void Validate();
    void Changed();
    TextSettings Settings(int size, bool wrap) const;
    void Generate();

    std::string m_Text;
    std::string m_Font = "Arial";
    int m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1.0f;
    bool m_RichText = true;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    bool m_BestFit = false;
    int m_MinSize = 10;
    int m_MaxSize = 40;

    TextGenerator m_generator;  // what is drawn
    TextGenerator m_measure;    // preferred sizes
    bool m_dirty = true;
    bool m_preferredDirty = true;
    Rect m_generatedFor;
    Color m_generatedColor;
    Rect m_glyphBounds;  // of the generated quads, with the box
    int m_usedSize = 0;
    float m_preferredWidth = 0, m_preferredHeight = 0;
    float m_preferredHeightFor = -1;
    float m_lastWidth = -1;
    std::vector<Mark> m_marks;
};

}  // namespace engine
