/*
 * Loads font families through FreeType and packs their rendered glyphs into one texture per
 * family. Font::Get finds or builds a family in a process-wide table; GetGlyph then picks a face,
 * sets its pixel size, renders the character and copies its coverage into the atlas at the pen
 * position. The faces, the pen and the dirty flag are state shared by all sizes and styles of a
 * font. Pixel edits reach the texture when atlas() is next called, so glyphs should be requested
 * before it.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Owns one FreeType face and remembers the pixel size last set on it. Size 0 means none yet:
// callers clamp to at least 1, so the first SetSize goes through to FreeType.
struct Font::Face {
    FT_Face face = nullptr;
    int size = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

struct Library {
    FT_Library lib = nullptr;
    bool failed = false;
    // A null value marks a family that failed to load, so later lookups return null without
    // touching the disk or logging again.
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    ~Library() {
        // Faces belong to the library, so they have to be released before it.
        fonts.clear();
        if (lib) FT_Done_FreeType(lib);
    }
};

Library& L() {
    // Never destroyed: at exit the atlases would tell a render world and an object registry that may
    // already be gone. The memory stays reachable, so it is not a leak; UnloadAll frees it earlier.
    static Library& l = *new Library;
    return l;
}

// Family file stems by content name; anything else is looked up as "<name>-<Style>.ttf".
std::string FamilyStem(std::string_view name) {
    std::string n(name);
    // "Arial.ttf" becomes "Arial" and then "LiberationSans", so all three spellings share one
    // cache entry.
    if (n.size() > 4 && n.ends_with(".ttf")) n.resize(n.size() - 4);
    if (n == "Arial" || n == "Liberation Sans") return "LiberationSans";
    return n;
}

const char* StyleSuffix(FontStyle style) {
    switch (style) {
        case FontStyle::Bold:
            return "-Bold.ttf";
        case FontStyle::Italic:
            return "-Italic.ttf";
        case FontStyle::BoldAndItalic:
            return "-BoldItalic.ttf";
        default:
            return "-Regular.ttf";
    }
}

// Style takes the low 2 bits, size the 14 above them, the code point the rest. 'A' (65) at size 20
// in Bold gives 65 * 65536 + 20 * 4 + 1 = 4259921. Sizes must be clamped first, or they could run
// into the code point.
uint64_t Key(uint32_t codepoint, int size, FontStyle style) {
    return (uint64_t{codepoint} << 16) | (static_cast<uint64_t>(size) << 2) | static_cast<uint64_t>(style);
}

}  // namespace

Font::~Font() = default;

Font* Font::Get(std::string_view name) {
    Library& l = L();
    const std::string stem = FamilyStem(name);
    if (auto it = l.fonts.find(stem); it != l.fonts.end()) return it->second.get();
    if (!l.lib && !l.failed && FT_Init_FreeType(&l.lib) != 0) {
        l.failed = true;
        l.lib = nullptr;
        Debug::LogError("FreeType does not start: no text is drawn.");
    }
    std::unique_ptr<Font> font(new Font());
    font->name = stem;
    if (l.lib) {
        const std::filesystem::path folder = Application::dataPath() / "Fonts";
        for (int s = 0; s < 4; ++s) {
            const auto style = static_cast<FontStyle>(s);
            const std::string file = (folder / (stem + StyleSuffix(style))).string();
            FT_Face face = nullptr;
            // A style without a file leaves its slot null, which FaceFor covers with another face.
            if (FT_New_Face(l.lib, file.c_str(), 0, &face) != 0) continue;
            font->m_faces[s] = std::make_unique<Face>();
            font->m_faces[s]->face = face;
        }
    }
    // The regular face is required because FaceFor ends its fallback there without a null check.
    if (!font->m_faces[0]) {
        Debug::LogError(fmt::format(
            "Font \"{}\" has no readable regular face in Fonts/: its text is not drawn.", std::string(name)));
        l.fonts.emplace(stem, nullptr);
        return nullptr;
    }
    // White everywhere, coverage in alpha: the text colour tints it.
    std::vector<uint8_t> pixels(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    font->m_atlas = std::make_unique<Texture2D>(ATLAS_SIZE, ATLAS_SIZE, std::move(pixels));
    font->m_atlas->name = stem + " atlas";
    Font* raw = font.get();
    l.fonts.emplace(stem, std::move(font));
    return raw;
}

void Font::UnloadAll() {
    L().fonts.clear();
}

Font::Face* Font::FaceFor(FontStyle style) {
    // A family without a bold or italic face falls back to a near one, then to regular.
    const int s = static_cast<int>(style);
    if (m_faces[s]) return m_faces[s].get();
    if (style == FontStyle::BoldAndItalic && m_faces[1]) return m_faces[1].get();
    return m_faces[0].get();
}

bool Font::SetSize(Face& face, int size) {
    if (face.size == size) return true;
    // Width 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    face.size = size;
    return true;
}

float Font::Ascender(int size, FontStyle style) {
    size = std::clamp(size, 1, MAX_SIZE);
    Face* f = FaceFor(style);
    if (!SetSize(*f, size)) return static_cast<float>(size);
    // FreeType gives scaled metrics in 1/64 pixel: 1184 reads as 18.5.
    return static_cast<float>(f->face->size->metrics.ascender) / 64.0f;
}

float Font::LineHeight(int size, FontStyle style) {
    size = std::clamp(size, 1, MAX_SIZE);
    Face* f = FaceFor(style);
    if (!SetSize(*f, size)) return static_cast<float>(size);
    return static_cast<float>(f->face->size->metrics.height) / 64.0f;
}

// The returned pointer stays valid while more glyphs are added, since unordered_map does not move
// its elements; it ends with the font.
const Font::Glyph* Font::GetGlyph(uint32_t codepoint, int size, FontStyle style) {
    size = std::clamp(size, 1, MAX_SIZE);
    const uint64_t key = Key(codepoint, size, style);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    Face* f = FaceFor(style);
    // A failure is not cached, so the next request tries again.
    if (!SetSize(*f, size) || FT_Load_Char(f->face, codepoint, FT_LOAD_RENDER) != 0) return nullptr;
    const FT_GlyphSlot slot = f->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = static_cast<float>(slot->bitmap_left);
    g.top = static_cast<float>(slot->bitmap_top);
    g.width = static_cast<float>(bm.width);
    g.height = static_cast<float>(bm.rows);
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A character without a bitmap, such as a space, takes no atlas room and keeps just its
    // metrics.
    if (w > 0 && h > 0) {
        // Starts a new shelf below the tallest glyph of this one. With the pen at 1000, a 21 pixel
        // glyph needs 1000 + 21 + 4 = 1025 > 1024, so it wraps.
        if (m_penX + w + GLYPH_GAP > ATLAS_SIZE)
            m_penX = GLYPH_GAP, m_penY += m_rowHeight + GLYPH_GAP, m_rowHeight = 0;
        if (w + 2 * GLYPH_GAP > ATLAS_SIZE || m_penY + h + GLYPH_GAP > ATLAS_SIZE) {
            // The flag limits the message to one; a smaller glyph that still fits is packed as
            // usual.
            if (!m_full)
                Debug::LogError(
                    fmt::format("The glyph atlas of font \"{}\" is full: new glyphs are not drawn.", name));
            m_full = true;
            g.width = g.height = 0;
            return &m_glyphs.emplace(key, g).first->second;
        }
        // Shelves run from the atlas's top down; the texture's rows are bottom first.
        for (int y = 0; y < h; ++y) {
            const int row = ATLAS_SIZE - 1 - (m_penY + y);
            // Rows are stepped by pitch, which can differ from the width when rows are padded.
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            uint8_t* dst = m_atlas->EditPixels() +
                           (static_cast<size_t>(row) * ATLAS_SIZE + static_cast<size_t>(m_penX)) * 4;
            for (int x = 0; x < w; ++x) dst[x * 4 + 3] = src[x];
        }
        const float s = 1.0f / ATLAS_SIZE;
        g.u0 = static_cast<float>(m_penX) * s;
        g.u1 = static_cast<float>(m_penX + w) * s;
        // A glyph 16 high at pen row 4 spans v from 1004/1024 to 1020/1024, matching the flipped
        // rows written above.
        g.v1 = static_cast<float>(ATLAS_SIZE - m_penY) * s;
        g.v0 = static_cast<float>(ATLAS_SIZE - m_penY - h) * s;
        m_penX += w + GLYPH_GAP;
        m_rowHeight = std::max(m_rowHeight, h);
        m_atlasDirty = true;
        ++m_rendered;
    }
    return &m_glyphs.emplace(key, g).first->second;
}

Texture2D* Font::atlas() {
    if (m_atlasDirty) {
        m_atlas->Apply();
        m_atlasDirty = false;
    }
    return m_atlas.get();
}

}  // namespace engine
