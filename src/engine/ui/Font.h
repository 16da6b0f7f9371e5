#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Texture2D;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A TrueType font family (regular, bold, italic, bold italic faces) rendered through FreeType, with
// one glyph atlas shared by every size and style. A glyph is rendered into the atlas the first time
// it is asked for and never again; the atlas texture is remade only after new glyphs went in.
// Fonts live in "Fonts/" under the data folder and are cached by name; "Arial" (the name content
// uses) resolves to the bundled Liberation Sans, which has the same metrics. Main thread only.
class Font final : public Object {
public:
    struct Glyph {
        float advance = 0;                     // pixels to the next pen position
        float left = 0, top = 0;               // bitmap's offset from the pen, y up
        float width = 0, height = 0;           // bitmap size in pixels
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v up)
    };

    ~Font() override;

    // The cached font of that name ("Arial", "Arial.ttf", "LiberationSans"); null, with an error
    // said once, when no face of it can be read.
    static Font* Get(std::string_view name);
    // Frees every font; only while no text is drawn (shutdown, tests): drawn text keeps atlas places.
    static void UnloadAll();

    // Pixel metrics at a size: ascender above the baseline, line height (baseline to baseline).
    float Ascender(int size, FontStyle style);
    float LineHeight(int size, FontStyle style);
    // The glyph (a missing one reads as an empty box of the font's "notdef"). One that no longer
    // fits the full atlas keeps its metrics with no pixels (width 0, never drawn), so text keeps
    // its layout and FreeType is not asked for it again; null only when FreeType cannot load it.
    const Glyph* GetGlyph(uint32_t codepoint, int size, FontStyle style);

    // The atlas as a texture, uploaded again when glyphs were added since it was last asked for.
    Texture2D* atlas();
    int glyphsRendered() const { return m_rendered; }

    static constexpr int ATLAS_SIZE = 1024;
    // Empty texels between glyphs. The atlas is mipmapped and text drawn smaller than it was
    // rasterised samples the smaller levels, which merge neighbouring texels: a one-texel gap let the
    // stem of the next glyph bleed in as a thin bar beside a letter.
    static constexpr int GLYPH_GAP = 4;
    static constexpr int MAX_SIZE = 300;  // pixel sizes are clamped to 1..MAX_SIZE

protected:
    void DestroyNow() override {}

private:
    Font() = default;
    struct Face;
    Face* FaceFor(FontStyle style);
    bool SetSize(Face& face, int size);

    std::unique_ptr<Face> m_faces[4];
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    std::unique_ptr<Texture2D> m_atlas;
    bool m_atlasDirty = true;
    int m_penX = GLYPH_GAP, m_penY = GLYPH_GAP, m_rowHeight = 0;  // shelf packing, from the top row down
    bool m_full = false;
    int m_rendered = 0;
};

}  // namespace engine
