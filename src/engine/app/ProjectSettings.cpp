#include "engine/app/ProjectSettings.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/prefs/CheckedFiles.h"

namespace engine {

namespace {
struct Settings {
    std::string productName = "Tessel Runner";
    std::string companyName = "Tessel";
    std::string version = "0.0.1.0";
    float fixedTimestep = 0.02f;
    std::string firstScene = "Main";
    std::vector<std::string> tags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                     "MainCamera", "Player",  "GameController"};
    std::array<std::string, 32> layers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};
Settings s;
const std::string s_empty;
// The project's settings are a few hundred bytes.
constexpr size_t kMaxBytes = size_t{1} << 20;

bool Fail(const std::filesystem::path& file, const std::string& why) {
    Debug::LogError(fmt::format("Project settings {} not loaded: {}.", file.string(), why));
    return false;
}
}  // namespace

bool ProjectSettings::Load(const std::filesystem::path& file) {
    std::string bytes, reason;
    switch (CheckedFiles::Read(file, bytes, reason, kMaxBytes)) {
        case CheckedFiles::ReadOutcome::Read:
            break;
        case CheckedFiles::ReadOutcome::Missing:
            return Fail(file, "cannot open the file: there is no such file");
        default:
            return Fail(file, fmt::format("cannot read the file: {}", reason));
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's reason, without its "[json.exception...] parse error at ...: " prefix, whose column
        // is off by one line at times; the position is counted from the byte it names instead.
        std::string_view why = error.what();
        if (size_t colon = why.find(": "); colon != std::string_view::npos) why.remove_prefix(colon + 2);
        const size_t at = std::min(bytes.size(), error.byte > 0 ? error.byte - 1 : 0);
        const size_t line = 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
        const size_t lineStart = bytes.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t column = lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart;
        return Fail(file, fmt::format("not valid JSON at line {}, column {}: {}", line, column, why));
    }
    if (!j.is_object()) return Fail(file, "the top level is not a JSON object");

    Settings next;
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string()) return false;
        out = j[key].get<std::string>();
        return true;
    };
    if (!text("productName", next.productName)) return Fail(file, "\"productName\" is not text");
    if (!text("companyName", next.companyName)) return Fail(file, "\"companyName\" is not text");
    if (!text("version", next.version)) return Fail(file, "\"version\" is not text");
    if (!text("firstScene", next.firstScene)) return Fail(file, "\"firstScene\" is not text");
    if (j.contains("fixedTimestep")) {
        if (!j["fixedTimestep"].is_number() || j["fixedTimestep"].get<double>() <= 0)
            return Fail(file, "\"fixedTimestep\" is not a positive number");
        next.fixedTimestep = j["fixedTimestep"].get<float>();
    }
    if (j.contains("tags")) {
        if (!j["tags"].is_array()) return Fail(file, "\"tags\" is not a list");
        for (auto& t : j["tags"]) {
            if (!t.is_string()) return Fail(file, "a tag is not text");
            auto tag = t.get<std::string>();
            if (std::find(next.tags.begin(), next.tags.end(), tag) == next.tags.end())
                next.tags.push_back(tag);
        }
    }
    if (j.contains("layers")) {
        if (!j["layers"].is_object()) return Fail(file, "\"layers\" is not an object of index: name");
        for (auto& [key, value] : j["layers"].items()) {
            int index = -1;
            try {
                index = std::stoi(key);
            } catch (...) {
            }
            if (index < 0 || index > 31 || !value.is_string())
                return Fail(file, fmt::format("layer \"{}\" needs an index 0..31 and a name", key));
            next.layers[static_cast<size_t>(index)] = value.get<std::string>();
        }
    }
    s = std::move(next);
    return true;
}

void ProjectSettings::ResetToDefaults() {
    s = Settings{};
}
const std::string& ProjectSettings::productName() {
    return s.productName;
}
const std::string& ProjectSettings::companyName() {
    return s.companyName;
}
const std::string& ProjectSettings::version() {
    return s.version;
}
float ProjectSettings::fixedTimestep() {
    return s.fixedTimestep;
}
const std::string& ProjectSettings::firstScene() {
    return s.firstScene;
}
const std::vector<std::string>& ProjectSettings::tags() {
    return s.tags;
}

bool ProjectSettings::HasTag(std::string_view tag) {
    return std::find(s.tags.begin(), s.tags.end(), tag) != s.tags.end();
}

int ProjectSettings::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < s.layers.size(); ++i)
        if (s.layers[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& ProjectSettings::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return s_empty;
    return s.layers[static_cast<size_t>(layer)];
}

int ProjectSettings::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

}  // namespace engine
