/*
 * Lays out a string as positioned glyph quads in three passes that share member buffers. Parse
 * strips the known rich-text tags and gives each remaining character its size, style, colour and
 * advance; Break groups those characters into lines; Populate then measures the lines and places
 * them in the box. Lines refer to characters by index, so the passes must run in this order. A new
 * Populate replaces all earlier results.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/Utf8.h"

namespace engine {

namespace {

FontStyle Combine(bool bold, bool italic) {
    if (bold && italic) return FontStyle::BoldAndItalic;
    if (bold) return FontStyle::Bold;
    if (italic) return FontStyle::Italic;
    return FontStyle::Normal;
}

// Takes '#' and six or eight hex digits; `out` is written only on success. Six digits get full
// alpha: #FF8000 becomes FF8000FF, that is 1, 0.502, 0, 1.
bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(hex.data() + 1, hex.data() + hex.size(), value, 16);
    // Parsing stops at the first character that is not a hex digit, so the end is checked to
    // refuse text such as #12345G.
    if (ec != std::errc() || end != hex.data() + hex.size()) return false;
    if (hex.size() == 7) value = (value << 8) | 0xFFu;
    out = Color(static_cast<float>((value >> 24) & 0xFF) / 255.0f,
                static_cast<float>((value >> 16) & 0xFF) / 255.0f,
                static_cast<float>((value >> 8) & 0xFF) / 255.0f, static_cast<float>(value & 0xFF) / 255.0f);
    return true;
}

}  // namespace

// The font must not be null. Bold and italic are counted and sizes and colours stacked, each apart
// from the others, so tags may overlap without nesting properly. A tag left open holds to the end
// of the text.
void TextGenerator::Parse(std::string_view text, const TextSettings& s) {
    m_chars.clear();
    m_sizeStack.clear();
    m_colorStack.clear();
    int boldDepth = (s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    int italicDepth = (s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    // Closing tags cannot go below the style's own level: in bold text, a </b> without its opener
    // is shown as typed.
    const int baseBold = boldDepth, baseItalic = italicDepth;
    size_t i = 0;
    // The next '>' at or after i, found once and reused: searching afresh from every '<' would
    // make a text of many openers cost the square of its length.
    size_t nextClose = 0;
    bool searched = false;
    while (i < text.size()) {
        if (s.richText && text[i] == '<') {
            // Once no '>' is found, none can follow later either, so that answer is kept for the
            // rest of the text.
            if (!searched || (nextClose != std::string_view::npos && nextClose < i))
                nextClose = text.find('>', i), searched = true;
            const size_t close = nextClose;
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                // Stays 0 when the number is too large to parse, so the size > 0 test refuses that
                // tag as well as zero and negative sizes. Trailing characters, as in size=20px,
                // also make the tag plain text.
                int size = 0;
                if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > baseBold) {
                    --boldDepth;
                } else if (tag == "i") {
                    ++italicDepth;
                } else if (tag == "/i" && italicDepth > baseItalic) {
                    --italicDepth;
                } else if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), c)) {
                    m_colorStack.push_back(c);
                } else if (tag == "/color" && !m_colorStack.empty()) {
                    m_colorStack.pop_back();
                } else if (tag.starts_with("size=") &&
                           std::from_chars(tag.data() + 5, tag.data() + tag.size(), size).ptr ==
                               tag.data() + tag.size() &&
                           size > 0) {
                    m_sizeStack.push_back(std::min(size, Font::MAX_SIZE));
                } else if (tag == "/size" && !m_sizeStack.empty()) {
                    m_sizeStack.pop_back();
                } else {
                    // Just the '<' is then taken as a character and scanning resumes after it, so
                    // a real tag further on is still recognised.
                    known = false;  // shown as typed
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        size_t length = 1;
        int32_t cp = DecodeUtf8(text, i, length);
        // A bad byte sequence becomes the replacement character and uses up at least one byte;
        // otherwise the loop would never advance.
        if (cp < 0) cp = 0xFFFD, length = std::max<size_t>(length, 1);
        i += length;
        const int size = m_sizeStack.empty() ? s.fontSize : m_sizeStack.back();
        const FontStyle style = Combine(boldDepth > 0, italicDepth > 0);
        // Line breaks and characters without a glyph stay in the list with no width, so later
        // passes can still index them.
        float advance = 0;
        if (cp != '\n')
            if (const Font::Glyph* g = s.font->GetGlyph(static_cast<uint32_t>(cp), size, style))
                advance = g->advance;
        m_chars.push_back({static_cast<uint32_t>(cp), size, style,
                           m_colorStack.empty() ? s.color : m_colorStack.back(), advance});
    }
}

// Lines are half-open index ranges into m_chars. A line break belongs to no line, and a last line
// is always added, so empty text has one line and text ending in a line break has an empty line
// after it.
void TextGenerator::Break(const TextSettings& s, float boxWidth) {
    m_lines.clear();
    auto finish = [&](size_t begin, size_t end) {
        // Spaces at the end of a line take no room.
        float width = 0;
        size_t last = end;
        while (last > begin && m_chars[last - 1].codepoint == ' ') --last;
        // Trailing spaces still count towards the line's height. A line without characters takes
        // the base font size.
        int maxSize = 0;
        for (size_t k = begin; k < end; ++k) maxSize = std::max(maxSize, m_chars[k].size);
        for (size_t k = begin; k < last; ++k) width += m_chars[k].advance;
        m_lines.push_back({begin, end, width, maxSize > 0 ? maxSize : s.fontSize});
    };
    size_t begin = 0, lastSpace = SIZE_MAX;
    float width = 0;
    for (size_t k = 0; k < m_chars.size(); ++k) {
        const Char& c = m_chars[k];
        if (c.codepoint == '\n') {
            finish(begin, k);
            begin = k + 1, lastSpace = SIZE_MAX, width = 0;
            continue;
        }
        // Spaces never start a new line; they hang past the edge. Without k > begin, a character
        // wider than the box would leave an empty line before it. The small margin absorbs
        // rounding in the summed advances.
        if (s.wrap && c.codepoint != ' ' && width + c.advance > boxWidth + 1e-3f && k > begin) {
            // Break after the last space, or inside the word when it alone is wider than the box.
            const size_t at = lastSpace != SIZE_MAX ? lastSpace + 1 : k;
            finish(begin, at);
            begin = at, lastSpace = SIZE_MAX, width = 0;
            // Characters between the break and k were already passed, so their advances are
            // counted again for the new line.
            for (size_t j = begin; j < k; ++j) width += m_chars[j].advance;
        }
        if (c.codepoint == ' ') lastSpace = k;
        width += c.advance;
    }
    finish(begin, m_chars.size());
}

// Returns false, with zero size and no lines or quads, when there is no font; empty text still
// succeeds and is one line high.
bool TextGenerator::Populate(std::string_view text, const TextSettings& s, const Rect& box) {
    m_quads.clear();
    m_lines.clear();
    m_placed.clear();
    m_charX.clear();
    m_width = m_height = 0;
    if (!s.font) {
        m_chars.clear();
        return false;
    }
    Parse(text, s);
    Break(s, box.width);
    // Line breaks, and characters on lines dropped by truncation, keep this 0.
    m_charX.assign(m_chars.size(), 0.0f);
    // Line heights follow the base style; bold or italic tags inside the text do not change them.
    const FontStyle lineStyle = s.fontStyle;
    // Three lines of height 20 at spacing 1.5 sum to 90; the correction below takes off 10,
    // leaving 80, which is 20 + 30 + 30 as the placing loop steps. Both must agree or alignment
    // would be off. Lines that truncation later drops are included.
    for (const Line& line : m_lines) {
        m_width = std::max(m_width, line.width);
        m_height += s.font->LineHeight(line.maxSize, lineStyle) * s.lineSpacing;
    }
    // The first line's height is the font's whatever the spacing, so one line always fits its size.
    if (!m_lines.empty() && s.lineSpacing != 1.0f)
        m_height += s.font->LineHeight(m_lines.front().maxSize, lineStyle) * (1.0f - s.lineSpacing);

    const float ax = AnchorX(s.alignment), ay = AnchorY(s.alignment);
    // In a box from 0 to 100, text 40 high starts at 100 when upper, 70 when middle and 40 when
    // lower. Middle text taller than the box sticks out equally above and below.
    float top = box.yMax() - (box.height - m_height) * (1.0f - ay);
    for (size_t l = 0; l < m_lines.size(); ++l) {
        const Line& line = m_lines[l];
        // Each line moves the pen down by its height (times the spacing after the first); the baseline
        // sits the font's ascender below the line's top.
        const float lh = s.font->LineHeight(line.maxSize, lineStyle);
        // From here `top` holds the line's lower edge. Starting at 100 with height 20 and ascender
        // 15, it becomes 80 and the baseline 85.
        top -= l == 0 ? lh : lh * s.lineSpacing;
        const float baseline = top + lh - s.font->Ascender(line.maxSize, lineStyle);
        // The first line more than half a unit below the box ends the layout, and later lines are
        // dropped with it.
        if (s.truncate && top < box.yMin() - 0.5f) break;
        // The width leaves out trailing spaces, so centred and right-aligned lines are placed by
        // their visible part.
        float x = box.xMin() + (box.width - line.width) * ax;
        m_placed.push_back({line.begin, line.end, x, top, lh});
        for (size_t k = line.begin; k < line.end; ++k) {
            const Char& c = m_chars[k];
            m_charX[k] = x;
            if (c.codepoint != ' ') {
                if (const Font::Glyph* g = s.font->GetGlyph(c.codepoint, c.size, c.style);
                    g && g->width > 0) {
                    // Glyphs are snapped to whole units, but the pen x is not, so rounding errors
                    // do not add up along the line. Rounding the baseline itself keeps a line's
                    // glyphs level with each other.
                    m_quads.push_back({Rect(std::round(x + g->left),
                                            std::round(baseline) + g->top - g->height, g->width, g->height),
                                       Rect::MinMaxRect(g->u0, g->v0, g->u1, g->v1), c.color});
                }
            }
            x += c.advance;
        }
    }
    return true;
}

}  // namespace engine
