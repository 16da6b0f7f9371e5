// ProjectSettings.json, tags, layers and quality levels: whatever loads can be used, every level
// chosen, and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "engine/app/ProjectSettings.h"
#include "engine/app/QualitySettings.h"
#include "engine/base/Debug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = fuzz::Folder() / "ProjectSettings.json";
    fuzz::WriteInput(file, data, size);
    // A refused file is a normal outcome and skips only this block; the same bytes still go to the
    // quality loader below.
    if (engine::ProjectSettings::Load(file)) {
        for (int layer = 0; layer < 32; ++layer) {
            const std::string& name = engine::ProjectSettings::LayerToName(layer);
            // Unnamed layers are skipped. A name only has to be found, not to lead back to the
            // same index: if layers 3 and 8 shared a name, a lookup giving 3 would pass for both.
            if (!name.empty() && engine::ProjectSettings::NameToLayer(name) < 0) std::abort();
            (void)engine::ProjectSettings::CollisionMask(layer);
        }
        for (const std::string& tag : engine::ProjectSettings::tags())
            if (!engine::ProjectSettings::HasTag(tag)) std::abort();
        (void)engine::ProjectSettings::firstScene();
        (void)engine::ProjectSettings::fixedTimestep();
    }
    if (engine::QualitySettings::Load(file)) {
        const int count = static_cast<int>(engine::QualitySettings::names().size());
        // With three levels this sets 0, 1 and 2, and each must read back exactly; an empty list
        // runs no pass.
        for (int level = 0; level < count; ++level) {
            engine::QualitySettings::SetQualityLevel(level);
            if (engine::QualitySettings::GetQualityLevel() != level) std::abort();
            if (engine::QualitySettings::IndexOf(
                    engine::QualitySettings::names()[static_cast<size_t>(level)]) < 0)
                std::abort();
            (void)engine::QualitySettings::antiAliasing();
            (void)engine::QualitySettings::shadows();
            (void)engine::QualitySettings::shadowResolution();
        }
    }
    // The settings outlive this call, so both are reset, after a refused load too, to keep one
    // input from shaping the next.
    engine::ProjectSettings::ResetToDefaults();
    engine::QualitySettings::ResetToDefaults();
    return 0;
}
