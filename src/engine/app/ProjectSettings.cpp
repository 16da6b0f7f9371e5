/*
 * Holds the project's names, tags, layers, fixed time step and layer collision matrix in one
 * static record that the accessors read. Load reads a JSON file into a fresh record full of
 * defaults, checks it key by key and puts it in place of the current one after the last check, so
 * a refused file changes nothing. The collision matrix is one 32-bit row per layer, and its
 * writers set both rows of a pair to keep it symmetric. A version number moves with each
 * replacement or matrix change, which tells holders of a copy to take it again.
 */
#include "engine/app/ProjectSettings.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/prefs/CheckedFiles.h"

namespace engine {

namespace {
// The initial values are the built-in defaults: a key the file leaves out keeps its value from
// here, not the one from an earlier Load.
struct Settings {
    std::string productName = "Tessel Runner";
    std::string companyName = "Tessel";
    std::string version = "0.0.1.0";
    float fixedTimestep = 0.02f;
    std::string firstScene = "Main";
    std::vector<std::string> tags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                     "MainCamera", "Player",  "GameController"};
    std::array<std::string, 32> layers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    std::array<uint32_t, 32> collides = AllCollide();
    static std::array<uint32_t, 32> AllCollide() {
        std::array<uint32_t, 32> all;
        all.fill(0xFFFFFFFFu);
        return all;
    }
};
Settings s;
uint32_t s_matrixVersion = 1;
// LayerToName returns a reference, so its empty answer needs a string that outlives the call.
const std::string s_empty;
// The project's settings are a few hundred bytes.
constexpr size_t kMaxBytes = size_t{1} << 20;

// Answers false so that a check in Load can log and leave in one statement.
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
        // The search starts one byte before the error, so an error on a newline itself is placed
        // at the end of its line, not at the start of the next.
        const size_t lineStart = bytes.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t column = lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart;
        return Fail(file, fmt::format("not valid JSON at line {}, column {}: {}", line, column, why));
    } catch (const nlohmann::json::exception& error) {
        // A number beyond a double ("1e999") is an out_of_range error, not a parse_error.
        std::string_view why = error.what();
        if (size_t close = why.find("] "); why.starts_with("[json.") && close != std::string_view::npos)
            why.remove_prefix(close + 2);
        return Fail(file, fmt::format("not valid JSON: {}", why));
    }
    // contains() answers false on anything but an object, so without this check a list would load
    // as a file that sets nothing.
    if (!j.is_object()) return Fail(file, "the top level is not a JSON object");

    Settings next;
    // A missing key succeeds and keeps the default; a value of another type fails.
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
        // The step must be above zero: a loop that adds it until it catches up with the clock
        // would otherwise never end.
        if (!j["fixedTimestep"].is_number() || j["fixedTimestep"].get<double>() <= 0)
            return Fail(file, "\"fixedTimestep\" is not a positive number");
        next.fixedTimestep = j["fixedTimestep"].get<float>();
    }
    if (j.contains("tags")) {
        if (!j["tags"].is_array()) return Fail(file, "\"tags\" is not a list");
        for (auto& t : j["tags"]) {
            if (!t.is_string()) return Fail(file, "a tag is not text");
            auto tag = t.get<std::string>();
            // The file's tags are added after the built-in ones, and a repeated tag is dropped.
            if (std::find(next.tags.begin(), next.tags.end(), tag) == next.tags.end())
                next.tags.push_back(tag);
        }
    }
    if (j.contains("layers")) {
        if (!j["layers"].is_object()) return Fail(file, "\"layers\" is not an object of index: name");
        for (auto& [key, value] : j["layers"].items()) {
            // Stays -1 when stoi throws, for text or a number too large for an int, so the range
            // check below refuses those keys too.
            int index = -1;
            try {
                index = std::stoi(key);
            } catch (...) {
            }
            if (index < 0 || index > 31 || !value.is_string())
                return Fail(file, fmt::format("layer \"{}\" needs an index 0..31 and a name", key));
            // Replaces a built-in name at that index; indices not mentioned keep theirs.
            next.layers[static_cast<size_t>(index)] = value.get<std::string>();
        }
    }
    // Must follow the "layers" section, because the pairs are looked up among the names it has
    // just set.
    if (j.contains("ignoreLayerCollisions")) {
        const auto& pairs = j["ignoreLayerCollisions"];
        if (!pairs.is_array())
            return Fail(file, "\"ignoreLayerCollisions\" is not a list of [layer, layer] pairs");
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& pair = pairs[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return Fail(file,
                            fmt::format("\"ignoreLayerCollisions\"[{}] is not a [layer, layer] pair", i));
            int layer[2];
            for (int k = 0; k < 2; ++k) {
                const auto name = pair[static_cast<size_t>(k)].get<std::string>();
                layer[k] = -1;
                // Unnamed slots hold an empty string, so an empty name would match one of them; it
                // is treated as unknown instead.
                for (size_t l = 0; l < next.layers.size(); ++l)
                    if (!name.empty() && next.layers[l] == name) layer[k] = static_cast<int>(l);
                if (layer[k] < 0)
                    return Fail(
                        file,
                        fmt::format("\"ignoreLayerCollisions\"[{}] names the unknown layer \"{}\"", i, name));
            }
            // Both rows lose a bit, so either layer gives the same answer. For ["Water", "UI"],
            // layers 4 and 5, row 4 becomes 0xFFFFFFDF and row 5 becomes 0xFFFFFFEF. A layer
            // paired with itself stops meeting itself.
            next.collides[static_cast<size_t>(layer[0])] &= ~(1u << layer[1]);
            next.collides[static_cast<size_t>(layer[1])] &= ~(1u << layer[0]);
        }
    }
    // Reached when nothing was refused. The version moves even if the new matrix equals the old
    // one.
    s = std::move(next);
    ++s_matrixVersion;
    return true;
}

// Also raises the version, since the matrix goes back to every pair meeting.
void ProjectSettings::ResetToDefaults() {
    s = Settings{};
    ++s_matrixVersion;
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

// Compares the exact text, case included. Runtime hands this function to the scene code as its tag
// check.
bool ProjectSettings::HasTag(std::string_view tag) {
    return std::find(s.tags.begin(), s.tags.end(), tag) != s.tags.end();
}

// The lowest index wins when two layers share a name. An empty name is refused first, as it would
// otherwise find an unnamed slot.
int ProjectSettings::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < s.layers.size(); ++i)
        if (s.layers[i] == name) return static_cast<int>(i);
    return -1;
}

// Empty both for an index outside 0..31 and for a slot without a name. The reference points into
// the current settings, so its text can change with the next Load or reset.
const std::string& ProjectSettings::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return s_empty;
    return s.layers[static_cast<size_t>(layer)];
}

// With the default layers, {"Water", "UI"} gives 16 | 32 = 48. Layer 31 occupies the sign bit, so
// a mask holding it is negative; test bits rather than comparing with zero.
int ProjectSettings::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

// One row is enough because the matrix is symmetric. An index out of range meets nothing.
bool ProjectSettings::LayersCollide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (s.collides[static_cast<size_t>(a)] >> b) & 1u;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError(
            fmt::format("Layer collision not changed: layers {} and {} are not both 0..31.", a, b));
        return;
    }
    // Sets or clears one bit of a row; it is applied to both rows below, also when a equals b.
    auto set = [collide](uint32_t& mask, int bit) {
        mask = collide ? mask | (1u << bit) : mask & ~(1u << bit);
    };
    set(s.collides[static_cast<size_t>(a)], b);
    set(s.collides[static_cast<size_t>(b)], a);
    ++s_matrixVersion;
}

// Bit n is set when layer n meets this one; an index out of range gives 0, in line with
// LayersCollide.
uint32_t ProjectSettings::CollisionMask(int layer) {
    if (layer < 0 || layer > 31) return 0;
    return s.collides[static_cast<size_t>(layer)];
}

// Compare it for being different from the number last seen, not for being one higher: several
// changes may lie between two looks.
uint32_t ProjectSettings::layerMatrixVersion() {
    return s_matrixVersion;
}

}  // namespace engine
