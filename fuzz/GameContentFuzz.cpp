// The content loader with the game's own types registered, as the runner has them: arbitrary
// scenes, templates and data assets naming the game's components are read, copied into the scene
// and woken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/DataAsset.h"
#include "engine/content/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "game/GameTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrEnabled(false);
    // No files: asset references are looked up (and path-checked) but never found.
    engine::Application::SetDataPath("/nonexistent/tessel-fuzz/assets");
    RegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    if (engine::ContentLoader::ReadObjects(text, "fuzz.scene.json", roots)) {
        for (auto& root : roots) (void)engine::Instantiate(root.get());
        roots.clear();
        engine::Runtime::Reset();
    }
    if (std::unique_ptr<engine::GameObject> prefab =
            engine::ContentLoader::ReadTemplate(text, "fuzz.prefab.json")) {
        (void)engine::Instantiate(prefab.get());
        engine::Runtime::Reset();
    }
    engine::ContentLoader::ReadDataAsset(text, "fuzz.asset.json");
    engine::Resources::UnloadAll();
    return 0;
}
