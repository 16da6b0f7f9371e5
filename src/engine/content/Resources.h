#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Assets under assets/Resources, by path without extension ("Prefabs/Screens/StartScreen").
// Loaded once and cached; the cache owns them. Templates (.prefab.json) are object trees in no
// scene that never wake; data assets (.asset.json) are DataAsset objects; other kinds come from
// loaders other parts of the engine register.
class Resources {
public:
    // Null when there is nothing of that type at the path (warning logged) or it does not load
    // (error logged). For a component type, the component of a template's root object.
    template <class T>
    static T* Load(std::string_view path) {
        Object* object = LoadObject(path);
        if (!object) return nullptr;
        if (T* typed = dynamic_cast<T*>(object)) return typed;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (auto* root = dynamic_cast<GameObject*>(object))
                if (T* component = root->GetComponent<T>()) return component;
        }
        ReportWrongType(path, object, typeid(T));
        return nullptr;
    }

    // Whatever is at the path; errors logged.
    static Object* LoadObject(std::string_view path);
    // The same, with the reason it is not there (bad path, no file, reference cycle) handed back
    // instead of logged. Errors inside the asset's own file are always logged.
    static Object* LoadObject(std::string_view path, std::string& whyNot);

    // The bytes of a file under Resources by its path with extension (e.g. "GhostData/Level1.ghost").
    static std::optional<std::string> LoadText(std::string_view pathWithExtension);

    // Whether Load would find an asset at the path (loaded already, or a file with one of the
    // registered endings), without loading it and without logging: for probing names.
    static bool Exists(std::string_view path);
    static bool IsLoaded(std::string_view path);
    // Unloads every cached asset that nothing refers to, for low memory; returns how many went.
    // Kept: assets referred to by a described field of an object in a loaded scene (the scene
    // kept across loads too), and whatever a kept asset refers to in turn. References held only
    // in undescribed fields are not seen: such a Ref reads null afterwards, and Load reads the
    // asset again.
    static int UnloadUnusedAssets();
    // Destroys every cached asset; references to them read null afterwards.
    static void UnloadAll();

    // assets/Resources under the application's data path.
    static std::filesystem::path Folder();

    // Makes an asset from a file; null (with its error logged) when the file is bad. The display
    // name is how error messages should name the file.
    using Loader = std::function<std::unique_ptr<Object>(const std::filesystem::path& file,
                                                         const std::string& displayName)>;
    // Files with this ending (e.g. ".wav") load through the loader; the first ending that exists at
    // a path wins, templates and data assets first.
    static void RegisterLoader(std::string suffix, Loader loader);

    static constexpr size_t MAX_FILE_BYTES = size_t{64} << 20;
    // For loaders: the whole of a regular file up to MAX_FILE_BYTES, read once (what was checked
    // is what is read); false with `error` starting with `origin`.
    static bool ReadAssetFile(const std::filesystem::path& file, const std::string& origin,
                              std::string& bytes, std::string& error);

private:
    enum class Outcome { Loaded, Missing, Failed };
    static Object* LoadWithOutcome(std::string_view path, std::string& why, Outcome& outcome);
    static void ReportWrongType(std::string_view path, const Object* object, std::type_index wanted);
};

}  // namespace engine
