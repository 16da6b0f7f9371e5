/*
 * Turns a string and its settings into glyph quads for drawing, and works out how much room the
 * string would like. Setters store a value and call Changed, which marks two caches stale: the
 * drawn layout, rebuilt by Generate when drawing, bounds or a getter next needs it, and the
 * preferred sizes, rebuilt by preferredWidth and preferredHeight. Drawing and measuring use
 * separate generators, so a size query leaves the drawn quads alone. The measuring generator is
 * shared by the size queries, so one query may overwrite what another left there.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMeshBuilder.h"

namespace engine {

namespace {

// An empty rect still counts by its position: a default one would stretch the result to the
// origin. Callers therefore start from the text box, not from Rect().
Rect Union(const Rect& a, const Rect& b) {
    return Rect::MinMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()),
                            std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax()));
}

}  // namespace

void Text::Describe(TypeBuilder<Text>& type) {
    type.Base<Graphic>();
    type.Enum<FontStyle>({{"Normal", FontStyle::Normal},
                          {"Bold", FontStyle::Bold},
                          {"Italic", FontStyle::Italic},
                          {"BoldAndItalic", FontStyle::BoldAndItalic}});
    type.Enum<HorizontalWrapMode>(
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    type.Enum<VerticalWrapMode>(
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    type.Field("m_Text", &Text::m_Text);
    type.Field("m_Font", &Text::m_Font);
    type.Field("m_FontSize", &Text::m_FontSize);
    type.Field("m_FontStyle", &Text::m_FontStyle);
    type.Field("m_Alignment", &Text::m_Alignment);
    type.Field("m_LineSpacing", &Text::m_LineSpacing);
    type.Field("m_RichText", &Text::m_RichText);
    type.Field("m_HorizontalOverflow", &Text::m_HorizontalOverflow);
    type.Field("m_VerticalOverflow", &Text::m_VerticalOverflow);
    type.Field("m_BestFit", &Text::m_BestFit);
    type.Field("m_MinSize", &Text::m_MinSize);
    type.Field("m_MaxSize", &Text::m_MaxSize);
    // Fields are registered by pointer and so bypass the setters' clamps; the limits are applied
    // after loading instead.
    type.AfterLoad(&Text::Validate);
}

// The minimum is settled before the maximum because it is the maximum's lower limit. With a
// minimum of 50 and a maximum of 40, the maximum becomes 50, so the best-fit search has at least
// one size to try.
void Text::Validate() {
    m_FontSize = std::clamp(m_FontSize, 1, Font::MAX_SIZE);
    m_MinSize = std::clamp(m_MinSize, 1, Font::MAX_SIZE);
    m_MaxSize = std::clamp(m_MaxSize, m_MinSize, Font::MAX_SIZE);
    // An infinite or NaN spacing would spread into the text height and every line position.
    if (!std::isfinite(m_LineSpacing)) m_LineSpacing = 1.0f;
}

// Both caches are marked because a setting can alter the drawn layout and the preferred size
// alike. Nothing is laid out here, so several setters in a row cost one layout.
void Text::Changed() {
    m_dirty = true;
    m_preferredDirty = true;
    SetVerticesDirty();
    // A layout group sizes this element by its preferred size: marking it marks the groups above
    // that it can move.
    if (RectTransform* rt = rectTransform()) rt->SetDirty();
}

void Text::OnRectTransformDimensionsChange() {
    Graphic::OnRectTransformDimensionsChange();
    // Wrapped, a new width is a new preferred height: a group that sizes this text asks again.
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    // A change of height or position alone stops here. This also keeps a group that answers by
    // setting the height from being marked again by its own change.
    if (width == m_lastWidth) return;
    m_lastWidth = width;
    if (m_HorizontalOverflow != HorizontalWrapMode::Wrap) return;
    if (Transform* parent = transform()->parent())
        if (auto* group = parent->GetComponent<LayoutGroup>(); group && group->IsLive())
            if (auto* prt = parent->GetComponent<RectTransform>()) prt->SetChildrenDirty();
}

// Setting the same string again costs nothing; the other setters mark the layout stale even when
// the value is unchanged.
void Text::SetText(std::string text) {
    if (text == m_Text) return;
    m_Text = std::move(text);
    Changed();
}
// Only the name is stored; the font is looked up each time settings are built for a layout.
void Text::SetFont(std::string name) {
    m_Font = std::move(name);
    Changed();
}
void Text::SetFontSize(int size) {
    m_FontSize = std::clamp(size, 1, Font::MAX_SIZE);
    Changed();
}
void Text::SetFontStyle(FontStyle style) {
    m_FontStyle = style;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    m_Alignment = a;
    Changed();
}
void Text::SetLineSpacing(float s) {
    // A non-finite value is ignored and the old spacing stays.
    if (std::isfinite(s)) m_LineSpacing = s;
    Changed();
}
void Text::SetSupportRichText(bool v) {
    m_RichText = v;
    Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    m_HorizontalOverflow = m;
    Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    m_VerticalOverflow = m;
    Changed();
}
void Text::SetResizeTextForBestFit(bool v) {
    m_BestFit = v;
    Changed();
}
void Text::SetResizeTextMinSize(int v) {
    m_MinSize = v;
    Validate();
    Changed();
}
// A maximum below the minimum is raised to it: 5 with a minimum of 10 is stored as 10.
void Text::SetResizeTextMaxSize(int v) {
    m_MaxSize = v;
    Validate();
    Changed();
}

// Size and wrapping are parameters because best fit tries other sizes and measuring may turn
// wrapping off. The font may be null here; TextGenerator::Populate checks for that.
TextSettings Text::Settings(int size, bool wrap) const {
    TextSettings s;
    s.font = Font::Get(m_Font);
    s.fontSize = size;
    s.fontStyle = m_FontStyle;
    s.alignment = m_Alignment;
    s.lineSpacing = m_LineSpacing;
    s.richText = m_RichText;
    s.wrap = wrap;
    s.truncate = m_VerticalOverflow == VerticalWrapMode::Truncate;
    s.color = m_Color;
    return s;
}

void Text::Generate() {
    const RectTransform* rt = rectTransform();
    const Rect box = rt ? rt->rect() : Rect();
    // The colour is compared too because it is baked into each quad, so a new tint needs new quads
    // even when no glyph moves.
    if (!m_dirty && box == m_generatedFor && m_Color == m_generatedColor) return;
    const bool wrap = m_HorizontalOverflow == HorizontalWrapMode::Wrap;
    int size = m_FontSize;
    if (m_BestFit) {
        // The largest size whose whole text fits the box: fitting only gets harder as the size
        // grows, so a binary search finds it.
        int lo = m_MinSize, hi = m_MaxSize;
        // If no size fits, the minimum is used and the text may still overflow.
        size = m_MinSize;
        TextSettings s = Settings(lo, wrap);
        s.truncate = false;
        while (lo <= hi) {
            // With limits 10 and 40 and text that fits up to 22, the sizes tried are 25, 17, 21,
            // 23 and 22, and 22 is kept. Characters under a rich-text size tag keep the tag's size
            // in every trial.
            const int mid = lo + (hi - lo) / 2;
            s.fontSize = mid;
            m_generator.Populate(m_Text, s, box);
            const bool fits =
                m_generator.height() <= box.height + 0.01f && m_generator.width() <= box.width + 0.01f;
            if (fits)
                size = mid, lo = mid + 1;
            else
                hi = mid - 1;
        }
    }
    // The last size tried need not be the one chosen, and the trials ran without truncation, so
    // the final layout is always made afresh.
    m_generator.Populate(m_Text, Settings(size, wrap), box);
    // Glyphs may overhang the box (overflow, a word too long for a line): masks cull by these.
    m_glyphBounds = box;
    for (const TextGenerator::Quad& q : m_generator.quads()) m_glyphBounds = Union(m_glyphBounds, q.position);
    m_usedSize = size;
    m_generatedFor = box;
    m_generatedColor = m_Color;
    m_dirty = false;
}

int Text::fontSizeUsedForBestFit() {
    Generate();
    return m_usedSize;
}

const TextGenerator& Text::cachedTextGenerator() {
    Generate();
    return m_generator;
}

const TextGenerator& Text::LayoutString(std::string_view text) {
    TextSettings s = Settings(m_FontSize, false);
    // Measuring uses an empty rect, so truncation would drop lines for lying below it and their
    // positions would be missing from the result.
    s.truncate = false;
    m_measure.Populate(text, s, Rect());
    return m_measure;
}

// Marks do not affect glyph placement, so the mesh is rebuilt but the layout is kept.
void Text::SetMarks(std::vector<Mark> marks) {
    m_marks = std::move(marks);
    SetVerticesDirty();
}

// Measured at the set font size even when best fit is on, so the preferred size does not depend on
// the size best fit picks.
float Text::preferredWidth() {
    if (m_preferredDirty) {
        TextSettings s = Settings(m_FontSize, false);
        s.truncate = false;
        m_measure.Populate(m_Text, s, Rect());
        m_preferredWidth = m_measure.width();
        m_preferredDirty = false;
        // The stored height belongs to the old text or settings; -1 marks it as not measured.
        m_preferredHeightFor = -1;
    }
    return m_preferredWidth;
}

Vector2 Text::MeasureString(std::string_view text) {
    TextSettings s = Settings(m_FontSize, false);
    s.truncate = false;
    if (!m_measure.Populate(text, s, Rect())) return {};
    return {m_measure.width(), m_measure.height()};
}

// Wraps whatever the text's own overflow mode is. A negative width counts as zero.
Vector2 Text::MeasureString(std::string_view text, float width) {
    TextSettings s = Settings(m_FontSize, true);
    s.truncate = false;
    if (!m_measure.Populate(text, s, Rect(0, 0, std::max(width, 0.0f), 0))) return {};
    return {m_measure.width(), m_measure.height()};
}

float Text::preferredHeight() {
    // Called for its side effect: after a change it discards the stored height. Without it, new
    // text at an unchanged width would get the old text's height.
    preferredWidth();
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    if (m_preferredHeightFor != width) {
        TextSettings s = Settings(m_FontSize, m_HorizontalOverflow == HorizontalWrapMode::Wrap);
        s.truncate = false;
        m_measure.Populate(m_Text, s, Rect(0, 0, width, 0));
        m_preferredHeight = m_measure.height();
        m_preferredHeightFor = width;
    }
    return m_preferredHeight;
}

// Generate lays out for the element's own rect; `rect` is only used to tell whether the stored
// bounds may be stale. Marks are added on each call because they can change without a new layout.
bool Text::DrawnBounds(const Rect& rect, Rect& bounds) {
    if (m_dirty || rect != m_generatedFor || m_Color != m_generatedColor) Generate();
    bounds = m_glyphBounds;
    for (const Mark& m : m_marks) bounds = Union(bounds, m.rect);
    return true;
}

void Text::Populate(UIMeshBuilder& builder) {
    Generate();
    Font* font = Font::Get(m_Font);
    // Without a font nothing is drawn, marks included.
    if (!font) return;
    Texture2D* atlas = font->atlas();
    // An effect's copies (an outline) are of the glyphs only.
    const Rect whole(0, 0, 1, 1);
    // Quads are added back to front: marks under the glyphs, the glyphs, then marks over them.
    if (!builder.effect())
        for (const Mark& m : m_marks)
            if (!m.overGlyphs) builder.AddQuad(m.rect, whole, nullptr, m.color);
    for (const TextGenerator::Quad& q : m_generator.quads())
        builder.AddQuad(q.position, q.uv, atlas, q.color);
    if (!builder.effect())
        for (const Mark& m : m_marks)
            if (m.overGlyphs) builder.AddQuad(m.rect, whole, nullptr, m.color);
}

}  // namespace engine
