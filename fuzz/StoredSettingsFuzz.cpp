// Stored-settings files as a player's disk may hold them: whatever the bytes, loading never
// crashes, and what loads saves and loads again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Debug.h"
#include "engine/prefs/StoredSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir =
        fs::temp_directory_path() / ("tessel-fuzz-settings-" + std::to_string(::getpid()));
    engine::Debug::SetStderrEnabled(false);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / engine::StoredSettings::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::StoredSettings::Open(dir);
    engine::StoredSettings::SetInt("fuzz.marker", 1);
    if (!engine::StoredSettings::Save()) std::abort();
    engine::StoredSettings::Close();
    engine::StoredSettings::Open(dir);
    if (engine::StoredSettings::GetInt("fuzz.marker") != 1) std::abort();  // a saved file must read back
    engine::StoredSettings::Close();
    return 0;
}
