#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// How a text box sets its text.
struct TextSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool wrap = true;       // break lines at the box's width
    bool truncate = false;  // leave out lines that end below the box
    Color color = Color::white();
};

// Lays out text: rich-text runs (<b>, <i>, <color=#rrggbb[aa]>, <size=n>; anything else is text),
// line breaks at spaces (or inside a word too long for a line), alignment in the box by the nine
// anchors. Measuring and drawing use this one layout, so a box sized by the preferred size always
// holds its text. Glyph quads are in the box's units (its rect's local space). The lists keep their
// capacity between runs.
class TextGenerator {
public:
    struct Quad {
        Rect position;
        Rect uv;
        Color color;
    };

    // Where a laid-out line sits in the box: its characters [begin, end) (indices into the text's
    // characters, one per code point outside rich-text tags), the pen's start and the line's band.
    struct LinePlacement {
        size_t begin, end;
        float x;
        float bottom, height;
    };

    // False when there is no font. The box's width matters only when wrapping.
    bool Populate(std::string_view text, const TextSettings& settings, const Rect& box);

    const std::vector<Quad>& quads() const { return m_quads; }
    // Size of the laid-out block: its widest line, and its lines' heights.
    float width() const { return m_width; }
    float height() const { return m_height; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    // The characters laid out (line breaks included), and the lines placed in the box (those a
    // truncation left out are not); a character's pen position on its line and its advance.
    size_t characterCount() const { return m_chars.size(); }
    float characterX(size_t i) const { return m_charX[i]; }
    float characterAdvance(size_t i) const { return m_chars[i].advance; }
    const std::vector<LinePlacement>& placedLines() const { return m_placed; }

private:
    struct Char {
        uint32_t codepoint;
        int size;
        FontStyle style;
        Color color;
        float advance;
    };
    struct Line {
        size_t begin, end;  // chars [begin, end)
        float width;
        int maxSize;
    };
    void Parse(std::string_view text, const TextSettings& s);
    void Break(const TextSettings& s, float boxWidth);

    std::vector<Char> m_chars;
    std::vector<Line> m_lines;
    std::vector<Quad> m_quads;
    std::vector<float> m_charX;
    std::vector<LinePlacement> m_placed;
    // Open rich-text tags while parsing.
    std::vector<int> m_sizeStack;
    std::vector<Color> m_colorStack;
    float m_width = 0, m_height = 0;
};

}  // namespace engine
