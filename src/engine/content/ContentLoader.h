#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataAsset;
class GameObject;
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

    static constexpr size_t MAX_FILE_BYTES = size_t{32} << 20;
};

}  // namespace engine
