#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentValue;
class DataAsset;
class GameObject;
class ReadContext;
class Scene;

// Reads scenes, templates and data assets from their JSON files (docs/content-format.md). A file
// that does not load logs one error naming the file, object and field, and yields nothing.
class ContentLoader {
public:
    // SceneManager::LoadScene("Game") then reads assets/Scenes/Game.scene.json.
    static void InstallSceneLoader();
    // Fills a scene that is not loaded yet with the file's root objects; nothing wakes here.
    static bool LoadScene(Scene& scene, const std::string& name);
    static std::filesystem::path ScenesFolder();

    // The objects of a scene or template text, roots in file order, detached and asleep. A scene's
    // lighting settings are checked but not kept (LoadScene hands them to the render world).
    static bool ReadObjects(std::string_view text, const std::string& fileName,
                            std::vector<std::unique_ptr<GameObject>>& roots);
    // A template's root: its first object without a parent (it must be the only one).
    static std::unique_ptr<GameObject> ReadTemplate(std::string_view text, const std::string& fileName);
    static std::unique_ptr<DataAsset> ReadDataAsset(std::string_view text, const std::string& fileName);

    static std::unique_ptr<GameObject> ReadTemplateFile(const std::filesystem::path& file,
                                                        const std::string& displayName);
    static std::unique_ptr<DataAsset> ReadDataAssetFile(const std::filesystem::path& file,
                                                        const std::string& displayName);

    // A scene file's own settings beside its objects (the render world's "lighting"), read by the
    // system that keeps them, which installs its reader from above: content sees no system. The
    // reader gets the block, or null when the file has none (the defaults apply), fails through the
    // context for a bad one, and hands back what to do with the scene before its objects wake;
    // files that are only checked never run it.
    using SceneSettingsApply = std::function<void(Scene& scene)>;
    using SceneSettingsReader =
        std::function<bool(const ContentValue* block, ReadContext& context, SceneSettingsApply& apply)>;
    static void SetSceneSettingsReader(std::string key, SceneSettingsReader reader);

    static constexpr size_t MAX_FILE_BYTES = size_t{32} << 20;
};

}  // namespace engine
