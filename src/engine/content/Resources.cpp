/*
 * Loads assets by path below the Resources folder and owns them in one process-wide cache, so a
 * second request returns the same object. A load checks the path, then the cache, then the chain
 * of loads in progress, and only then tries the registered suffixes in order. Loaders may load
 * further assets, which makes loading recursive; assets enter the load order on completion,
 * dependencies first. Unloading walks that order backwards, and UnloadUnusedAssets keeps what the
 * loaded scenes reach.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentPath.h"
#include "engine/content/DataAsset.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
// Keys are paths without suffix. A loaded asset is listed in both assets and loadOrder, so code
// that removes it from one must remove it from the other.
struct Cache {
    std::vector<std::pair<std::string, Resources::Loader>> loaders;
    std::unordered_map<std::string, std::unique_ptr<Object>> assets;
    std::vector<std::string> loadOrder;
    std::vector<std::string> loading;  // paths being read now, outermost first
};

Cache& C() {
    static Cache c = [] {
        Cache cache;
        // Loaders are tried in the order they are added, so a .prefab.json is found before an
        // .asset.json of the same path.
        cache.loaders.emplace_back(
            ".prefab.json", [](const std::filesystem::path& file, const std::string& display) {
                return std::unique_ptr<Object>(ContentLoader::ReadTemplateFile(file, display).release());
            });
        cache.loaders.emplace_back(
            ".asset.json", [](const std::filesystem::path& file, const std::string& display) {
                return std::unique_ptr<Object>(ContentLoader::ReadDataAssetFile(file, display).release());
            });
        // The systems' files (sounds, meshes, images) come with the engine's types.
        return cache;
    }();
    return c;
}

}  // namespace

Object* Resources::LoadWithOutcome(std::string_view path, std::string& why, Outcome& outcome) {
    outcome = Outcome::Failed;
    TypeRegistry::EnsureBuiltins();  // the loaders of sounds, meshes and images come with them
    if (!ContentPath::IsSafe(path, why)) {
        why = "Resources: " + why;
        return nullptr;
    }
    auto& c = C();
    std::string key(path);
    if (auto it = c.assets.find(key); it != c.assets.end()) {
        outcome = Outcome::Loaded;
        return it->second.get();
    }
    // A path still being read is not in the cache yet. Starting the chain at its own entry drops
    // unrelated outer loads: with x, a, b in progress, asking for a reports "a" -> "b" -> "a".
    if (std::find(c.loading.begin(), c.loading.end(), key) != c.loading.end()) {
        std::string chain;
        for (auto it = std::find(c.loading.begin(), c.loading.end(), key); it != c.loading.end(); ++it)
            chain += fmt::format("\"{}\" -> ", *it);
        why = fmt::format("Resources: assets refer to each other in a circle: {}\"{}\"", chain, key);
        return nullptr;
    }
    std::filesystem::path folder = Resources::Folder();
    // Counted by index because a loader may register another one during the loop, and a growing
    // vector would invalidate iterators.
    for (size_t i = 0; i < c.loaders.size(); ++i) {
        std::filesystem::path file;
        std::string reason;
        auto lookup = ContentPath::Resolve(folder, path, c.loaders[i].first, file, reason);
        if (lookup == ContentPath::Lookup::Missing) continue;
        // A refusal ends the search, while a missing file only moves on to the next suffix.
        if (lookup == ContentPath::Lookup::Refused) {
            why = "Resources: " + reason;
            return nullptr;
        }
        Resources::Loader loader = c.loaders[i].second;  // a loader may register others meanwhile
        c.loading.push_back(key);
        std::unique_ptr<Object> asset = loader(file, ContentPath::Display(file));
        c.loading.pop_back();
        // Nothing is cached on failure, so a later request reads the file again; outcome is still
        // Failed from the top.
        if (!asset) {
            why = fmt::format("Resources: \"{}\" did not load", key);
            return nullptr;
        }
        if (auto* data = dynamic_cast<DataAsset*>(asset.get())) {
            // The last path part becomes the name: "ui/theme" gives "theme", and a path without a
            // slash is used whole.
            size_t slash = key.rfind('/');
            data->name = slash == std::string::npos ? key : key.substr(slash + 1);
            data->m_resourcePath = key;
        }
        Object* loaded = asset.get();
        // Stored only now, after any assets loaded from inside the loader have been stored, which
        // puts dependencies first in the load order.
        c.assets.emplace(key, std::move(asset));
        c.loadOrder.push_back(key);
        outcome = Outcome::Loaded;
        return loaded;
    }
    outcome = Outcome::Missing;
    std::string endings;
    for (auto& [suffix, loader] : c.loaders) endings += (endings.empty() ? "" : ", ") + suffix;
    why = fmt::format("Resources: nothing at \"{}\" under {} (looked for {})", key,
                      ContentPath::Display(folder), endings);
    return nullptr;
}

Object* Resources::LoadObject(std::string_view path, std::string& whyNot) {
    Outcome outcome;
    return LoadWithOutcome(path, whyNot, outcome);
}

Object* Resources::LoadObject(std::string_view path) {
    std::string why;
    Outcome outcome;
    Object* object = LoadWithOutcome(path, why, outcome);
    // An absent asset is only a warning; a refused path, a circle or a failed read is an error.
    if (!object) {
        if (outcome == Outcome::Missing)
            Debug::LogWarning(why);
        else
            Debug::LogError(why);
    }
    return object;
}

// Bypasses loaders and cache: the caller gives the full file name, and each call reads the file
// anew.
std::optional<std::string> Resources::LoadText(std::string_view pathWithExtension) {
    std::filesystem::path file;
    std::string why;
    auto lookup = ContentPath::Resolve(Folder(), pathWithExtension, "", file, why);
    if (lookup != ContentPath::Lookup::Found) {
        if (lookup == ContentPath::Lookup::Missing)
            Debug::LogWarning("Resources: " + why);
        else
            Debug::LogError("Resources: " + why);
        return std::nullopt;
    }
    std::string text;
    if (!ContentPath::ReadFile(file, MAX_FILE_BYTES, text, why)) {
        Debug::LogError("Resources: " + why);
        return std::nullopt;
    }
    return text;
}

bool Resources::ReadAssetFile(const std::filesystem::path& file, const std::string& origin,
                              std::string& bytes, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("{}: cannot be read", origin);
        return false;
    }
    if (size > MAX_FILE_BYTES) {
        error = fmt::format("{}: larger than {} bytes", origin, MAX_FILE_BYTES);
        return false;
    }
    // The size is checked again on the open file (it may have grown).
    std::string why;
    if (!ContentPath::ReadFile(file, MAX_FILE_BYTES, bytes, why)) {
        error = fmt::format("{}: cannot be read ({})", origin, why);
        return false;
    }
    return true;
}

// True says that a cached asset or a file is there, not that the file would load; no loader runs.
bool Resources::Exists(std::string_view path) {
    std::string why;
    if (!ContentPath::IsSafe(path, why)) return false;
    auto& c = C();
    if (c.assets.count(std::string(path)) != 0) return true;
    const std::filesystem::path folder = Folder();
    for (auto& [suffix, loader] : c.loaders) {
        std::filesystem::path file;
        if (ContentPath::Resolve(folder, path, suffix, file, why) == ContentPath::Lookup::Found) return true;
    }
    return false;
}

namespace {
// Every object of a tree: the objects and their components.
void CollectTree(const GameObject& root, std::vector<const Object*>& out) {
    out.push_back(&root);
    for (auto& component : root.components()) out.push_back(component.get());
    for (auto& child : root.children()) CollectTree(*child, out);
}

// The cached asset an object belongs to: itself, or the template whose tree holds it.
const Object* OwningAsset(const Object* object) {
    const GameObject* owner = dynamic_cast<const GameObject*>(object);
    if (auto* component = dynamic_cast<const Component*>(object)) owner = component->gameObject();
    // A component on no object, or an asset that is not part of a tree, stands for itself.
    if (!owner) return object;
    while (owner->parent()) owner = owner->parent();
    return owner;
}
}  // namespace

// Marks and sweeps the cache. An asset the walk does not reach is destroyed even if code still
// holds a pointer to it, so callers must not keep such pointers across this call.
int Resources::UnloadUnusedAssets() {
    auto& c = C();
    std::unordered_map<const Object*, std::string> keyOf;
    for (auto& [key, asset] : c.assets) keyOf.emplace(asset.get(), key);

    // Mark from the live scenes, then through every asset marked on the way.
    std::vector<const Object*> pending;
    for (Scene* scene : SceneManager::AllLoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) CollectTree(*root, pending);
    std::unordered_map<const Object*, bool> kept;
    std::vector<Object*> seen;
    // This context holds no pairs, so Remap changes nothing; it only writes each object it is
    // asked about into seen.
    CopyContext recording;
    recording.RecordInto(&seen);
    while (!pending.empty()) {
        const Object* object = pending.back();
        pending.pop_back();
        if (const TypeInfo* type = TypeRegistry::FindFor(*object))
            type->CollectReferences(*object, recording);
        object->CollectOwnedObjects(pending);
        for (Object* target : seen) {
            auto asset = keyOf.find(OwningAsset(target));
            // Targets outside the cache need no mark. The emplace fails for an asset already
            // marked, which ends the walk when several references lead to the same one.
            if (asset == keyOf.end() || !kept.emplace(asset->first, true).second) continue;
            // One reference to a child keeps the whole template, so every object in its tree must
            // be searched for references too.
            if (auto* tree = dynamic_cast<const GameObject*>(asset->first))
                CollectTree(*tree, pending);
            else
                pending.push_back(asset->first);
        }
        seen.clear();
    }

    int unloaded = 0;
    // Newest first, as in UnloadAll.
    for (size_t i = c.loadOrder.size(); i-- > 0;) {
        auto it = c.assets.find(c.loadOrder[i]);
        if (it == c.assets.end() || kept.count(it->second.get())) continue;
        c.assets.erase(it);
        // Going downwards, the erase shifts only entries already visited, so i stays valid for the
        // next step.
        c.loadOrder.erase(c.loadOrder.begin() + static_cast<std::ptrdiff_t>(i));
        ++unloaded;
    }
    return unloaded;
}

bool Resources::IsLoaded(std::string_view path) {
    return C().assets.count(std::string(path)) != 0;
}

void Resources::UnloadAll() {
    auto& c = C();
    // Newest first: an asset can only refer to ones loaded before it finished.
    while (!c.loadOrder.empty()) {
        c.assets.erase(c.loadOrder.back());
        c.loadOrder.pop_back();
    }
    c.assets.clear();
}

std::filesystem::path Resources::Folder() {
    return Application::dataPath() / "Resources";
}

void Resources::RegisterLoader(std::string suffix, Loader loader) {
    auto& c = C();
    for (auto& entry : c.loaders) {
        // Replacing in place keeps the suffix's turn in the search; a new suffix goes last. Assets
        // already cached stay as they are.
        if (entry.first == suffix) {
            entry.second = std::move(loader);
            return;
        }
    }
    c.loaders.emplace_back(std::move(suffix), std::move(loader));
}

// The object must not be null: its dynamic type is read for the message.
void Resources::ReportWrongType(std::string_view path, const Object* object, std::type_index wanted) {
    Debug::LogError(fmt::format("Resources: \"{}\" is a {}, not a {}.", path,
                                TypeRegistry::TypeName(std::type_index(typeid(*object))),
                                TypeRegistry::TypeName(wanted)));
}

}  // namespace engine
