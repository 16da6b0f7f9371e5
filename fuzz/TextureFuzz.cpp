// Image files through Texture2D::ReadFile, as a ".png" under Resources: what loads has the pixels
// its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzFiles.h"
#include "engine/base/Debug.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = fuzz::Folder() / "Textures" / "Fuzz.png";
    fuzz::WriteInput(file, data, size);
    std::string error;
    std::unique_ptr<engine::Texture2D> texture = engine::Texture2D::ReadFile(file, "Textures/Fuzz", error);
    if (!texture) {
        // A refusal is fine as long as it gives a reason.
        if (error.empty()) std::abort();
        return 0;
    }
    // Four bytes a pixel, so 2 by 3 makes 24. Widening each side before multiplying keeps a large
    // image from overflowing int.
    const size_t expected =
        static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4;
    // The sign tests are needed as well: a negative side would have wrapped to a huge size_t
    // above.
    if (texture->width() <= 0 || texture->height() <= 0 || texture->pixels().size() != expected) std::abort();
    unsigned sum = 0;
    for (uint8_t v : texture->pixels()) sum += v;  // every byte is read
    // The mask makes this 0 for any sum, which libFuzzer expects from an ordinary run.
    return static_cast<int>(sum & 0);
}
