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
#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {
struct Cache {
    std::vector<std::pair<std::string, Resources::Loader>> loaders;
    std::unordered_map<std::string, std::unique_ptr<Object>> assets;
    std::vector<std::string> loadOrder;
    std::vector<std::string> loading;  // paths being read now, outermost first
};

Cache& C() {
    static Cache c = [] {
        Cache cache;
        cache.loaders.emplace_back(
            ".prefab.json", [](const std::filesystem::path& file, const std::string& display) {
                return std::unique_ptr<Object>(ContentLoader::ReadTemplateFile(file, display).release());
            });
        cache.loaders.emplace_back(
            ".asset.json", [](const std::filesystem::path& file, const std::string& display) {
                return std::unique_ptr<Object>(ContentLoader::ReadDataAssetFile(file, display).release());
            });
        return cache;
    }();
    return c;
}

}  // namespace

Object* Resources::LoadWithOutcome(std::string_view path, std::string& why, Outcome& outcome) {
    outcome = Outcome::Failed;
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
    if (std::find(c.loading.begin(), c.loading.end(), key) != c.loading.end()) {
        std::string chain;
        for (auto it = std::find(c.loading.begin(), c.loading.end(), key); it != c.loading.end(); ++it)
            chain += fmt::format("\"{}\" -> ", *it);
        why = fmt::format("Resources: assets refer to each other in a circle: {}\"{}\"", chain, key);
        return nullptr;
    }
    std::filesystem::path folder = Resources::Folder();
    for (size_t i = 0; i < c.loaders.size(); ++i) {
        std::filesystem::path file;
        std::string reason;
        auto lookup = ContentPath::Resolve(folder, path, c.loaders[i].first, file, reason);
        if (lookup == ContentPath::Lookup::Missing) continue;
        if (lookup == ContentPath::Lookup::Refused) {
            why = "Resources: " + reason;
            return nullptr;
        }
        Resources::Loader loader = c.loaders[i].second;  // a loader may register others meanwhile
        c.loading.push_back(key);
        std::unique_ptr<Object> asset = loader(file, ContentPath::Display(file));
        c.loading.pop_back();
        if (!asset) {
            why = fmt::format("Resources: \"{}\" did not load", key);
            return nullptr;
        }
        if (auto* data = dynamic_cast<DataAsset*>(asset.get())) {
            size_t slash = key.rfind('/');
            data->name = slash == std::string::npos ? key : key.substr(slash + 1);
            data->m_resourcePath = key;
        }
        Object* loaded = asset.get();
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
    if (!object) {
        if (outcome == Outcome::Missing)
            Debug::LogWarning(why);
        else
            Debug::LogError(why);
    }
    return object;
}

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
        if (entry.first == suffix) {
            entry.second = std::move(loader);
            return;
        }
    }
    c.loaders.emplace_back(std::move(suffix), std::move(loader));
}

void Resources::ReportWrongType(std::string_view path, const Object* object, std::type_index wanted) {
    Debug::LogError(fmt::format("Resources: \"{}\" is a {}, not a {}.", path,
                                TypeRegistry::TypeName(std::type_index(typeid(*object))),
                                TypeRegistry::TypeName(wanted)));
}

}  // namespace engine
