// tessel-soundgen: synthesises the game's sound effects and music loops into WAV files.
//   tessel-soundgen OUTPUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "soundgen/SoundGenerator.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: tessel-soundgen OUTPUT_FOLDER\n");
        return 2;
    }
    std::vector<tools::SoundGenerator::Written> written;
    std::string error;
    const bool ok = tools::SoundGenerator::WriteAll(argv[1], written, error);
    for (const auto& w : written) std::printf("%s  %.2f s\n", w.file.c_str(), w.seconds);
    if (!ok) {
        std::fprintf(stderr, "tessel-soundgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
