#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// Synthesises the game's sound effects and music loops into WAV files (16-bit PCM, mono, 22,050 Hz),
// so every sound the game plays is made from this source. The output is the same on every run:
// noise comes from a fixed-seed generator.
class SoundGenerator {
public:
    struct Written {
        std::filesystem::path file;
        double seconds = 0;
    };

    // Every sound into `folder` (made when missing). Each file is written to a fresh temporary file
    // beside it and renamed over the old one, so a planted symlink is replaced, never followed, and
    // a failed run leaves no half-written file. False with `error` set at the first failure.
    static bool WriteAll(const std::filesystem::path& folder, std::vector<Written>& written,
                         std::string& error);
};

}  // namespace tools
