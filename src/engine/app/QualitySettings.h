#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Event.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };
// Texels along each side of the shadow map: 512, 1024, 2048, 4096.
enum class ShadowResolution { Low, Medium, High, VeryHigh };

// The renderer's quality levels, named in the project's settings file, and the settings of the
// current one, which a debug menu or an options screen may change one by one:
//
//   "quality": {"levels": [{"name": "Low", "antiAliasing": 0, "shadows": "Disable"},
//                          {"name": "High", "antiAliasing": 4, "shadows": "All"}],
//               "default": "High"}
//
// Anti-aliasing is a multisample count: 0 (off), 2, 4 or 8. A level may also give "shadowDistance",
// how far from the camera shadows are drawn (metres, 40 when not given), and "shadowResolution"
// ("Low", "Medium", "High" or "VeryHigh"; "Medium" when not given). Choosing a level sets every
// setting from it; changing a setting keeps the level. Without a "quality" section there is one
// level, "Default", with anti-aliasing off and shadows on. Main thread only.
class QualitySettings {
public:
    // Reads the "quality" section of the project settings file; on an error (logged, naming the
    // file and the entry) the levels stay as they were.
    static bool Load(const std::filesystem::path& file);
    static void ResetToDefaults();

    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // An index outside the list is refused with an error.
    static void SetQualityLevel(int index);
    // -1 when no level has the name.
    static int IndexOf(const std::string& name);

    static int antiAliasing();
    // 0, 2, 4 or 8; anything else is refused with an error (1 counts as 0: one sample is none).
    static void SetAntiAliasing(int samples);
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality shadows);
    static ShadowResolution shadowResolution();
    static void SetShadowResolution(ShadowResolution resolution);
    // The side of the shadow map in texels for a resolution.
    static int ShadowMapSize(ShadowResolution resolution);
    static float shadowDistance();
    // A finite number of metres above 0 (up to a million); anything else is refused with an error.
    static void SetShadowDistance(float metres);

    // Raised after any of the settings above changed.
    static Event<void()>& changed();
};

}  // namespace engine
