// Font files through FreeType and Font: whatever face loads gives metrics and renders glyphs into
// the atlas at the smallest and largest sizes, in every style it has.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrEnabled(false);
    engine::Application::SetDataPath(fuzz::Folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the styles given the face (regular always) and a codepoint to ask for.
    fuzz::WriteInput(fuzz::Folder() / "Fonts" / "Fuzz-Regular.ttf", data + 1, size - 1);
    std::filesystem::remove(fuzz::Folder() / "Fonts" / "Fuzz-Bold.ttf");
    if (data[0] & 1) fuzz::WriteInput(fuzz::Folder() / "Fonts" / "Fuzz-Bold.ttf", data + 1, size - 1);
    if (engine::Font* font = engine::Font::Get("Fuzz")) {
        for (int style = 0; style < 4; ++style) {
            const auto s = static_cast<engine::FontStyle>(style);
            for (int px : {1, 17, engine::Font::MAX_SIZE}) {
                (void)font->Ascender(px, s);
                (void)font->LineHeight(px, s);
                for (uint32_t c : {uint32_t{'A'}, uint32_t{' '}, uint32_t{0x263a}, uint32_t{data[0]} + 0x20})
                    (void)font->GetGlyph(c, px, s);
            }
        }
        (void)font->atlas();
    }
    engine::Font::UnloadAll();
    return 0;
}
