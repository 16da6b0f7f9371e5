/*
 * Keeps the list of quality levels and the four settings in force, which start as a copy of the
 * chosen level and can then be changed singly. Load checks the whole "quality" section into a
 * fresh State and swaps it in at the end, so an error leaves the current one untouched. Choosing a
 * level copies its values over the ones in force, while the single setters leave both the level
 * and its stored values alone. Changes are announced through changed() once the new values are in
 * place, so a listener that reads the getters sees the new state.
 */
#include "engine/app/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/prefs/CheckedFiles.h"

namespace engine {

namespace {
// One level as the file describes it. The values here also serve for members that an entry leaves
// out.
struct Level {
    std::string name = "Default";
    int antiAliasing = 0;
    ShadowQuality shadows = ShadowQuality::All;
    float shadowDistance = 40.0f;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
};

// levels and names run in parallel, one entry each per index; names exists so that names() can
// hand out a plain list. The four settings below current are the ones in force and may differ from
// levels[current]. Their initial values must match those of Level, because ResetToDefaults uses
// them without copying from a level.
struct State {
    std::vector<Level> levels{Level{}};
    std::vector<std::string> names{"Default"};
    int current = 0;
    int antiAliasing = 0;
    ShadowQuality shadows = ShadowQuality::All;
    float shadowDistance = 40.0f;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
};
State s;

constexpr size_t MAX_BYTES = size_t{1} << 20;

bool ValidSamples(int samples) {
    return samples == 0 || samples == 2 || samples == 4 || samples == 8;
}

// NaN has to be refused: it never equals itself, so SetShadowDistance would take each repeat of it
// for a change.
bool ValidDistance(double metres) {
    return std::isfinite(metres) && metres > 0 && metres <= 1e6;
}

bool Fail(const std::filesystem::path& file, const std::string& why) {
    Debug::LogError(fmt::format("Project settings {}: quality levels not loaded: {}.", file.string(), why));
    return false;
}

// Matches the exact spelling, case included, and writes out only on a match.
bool ParseShadows(const nlohmann::json& v, ShadowQuality& out) {
    if (!v.is_string()) return false;
    const std::string name = v.get<std::string>();
    if (name == "Disable")
        out = ShadowQuality::Disable;
    else if (name == "HardOnly")
        out = ShadowQuality::HardOnly;
    else if (name == "All")
        out = ShadowQuality::All;
    else
        return false;
    return true;
}

bool ParseResolution(const nlohmann::json& v, ShadowResolution& out) {
    if (!v.is_string()) return false;
    const std::string name = v.get<std::string>();
    const std::pair<const char*, ShadowResolution> names[] = {{"Low", ShadowResolution::Low},
                                                              {"Medium", ShadowResolution::Medium},
                                                              {"High", ShadowResolution::High},
                                                              {"VeryHigh", ShadowResolution::VeryHigh}};
    for (const auto& [n, r] : names)
        if (name == n) {
            out = r;
            return true;
        }
    return false;
}

// Call it after s is complete, since listeners may read any of the settings.
void Changed() {
    QualitySettings::changed().Raise();
}
}  // namespace

bool QualitySettings::Load(const std::filesystem::path& file) {
    std::string bytes, reason;
    if (CheckedFiles::Read(file, bytes, reason, MAX_BYTES) != CheckedFiles::ReadOutcome::Read)
        return Fail(file, reason.empty() ? "the file cannot be read" : reason);
    // The last argument turns exceptions off; bad syntax comes back as a discarded value instead.
    // Because j is const, indexing it with a key it lacks is undefined, which is why contains goes
    // before each lookup by key.
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail(file, "the file is not a JSON object");
    // Already holds the single "Default" level, which stays when the file has no "quality"
    // section.
    State next;
    if (j.contains("quality")) {
        const auto& q = j["quality"];
        if (!q.is_object()) return Fail(file, "\"quality\" is not an object");
        // Unknown members are errors, so a misspelt "default" is reported and not silently passed
        // over.
        for (const auto& [key, value] : q.items())
            if (key != "levels" && key != "default")
                return Fail(file, fmt::format("\"quality\" has an unknown member \"{}\"", key));
        if (!q.contains("levels") || !q["levels"].is_array() || q["levels"].empty())
            return Fail(file, "\"quality\".\"levels\" must be a list of at least one level");
        // Drops the built-in level, so that the list holds just what the file names.
        next.levels.clear();
        next.names.clear();
        const auto& levels = q["levels"];
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto& l = levels[i];
            const std::string where = fmt::format("\"quality\".\"levels\"[{}]", i);
            if (!l.is_object()) return Fail(file, where + " is not an object");
            Level level;
            // Level starts out named "Default", which would hide a missing name; emptied, it lets
            // the check after the loop notice.
            level.name.clear();
            for (const auto& [key, value] : l.items()) {
                if (key == "name") {
                    if (!value.is_string() || value.get<std::string>().empty())
                        return Fail(file, where + ".\"name\" must be non-empty text");
                    level.name = value.get<std::string>();
                } else if (key == "antiAliasing") {
                    // Stricter than SetAntiAliasing: a 1 is refused here, and so is 4.0, which
                    // JSON reads as a floating-point number.
                    if (!value.is_number_integer() || !ValidSamples(value.get<int>()))
                        return Fail(file, where + ".\"antiAliasing\" must be 0, 2, 4 or 8");
                    level.antiAliasing = value.get<int>();
                } else if (key == "shadows") {
                    if (!ParseShadows(value, level.shadows))
                        return Fail(file,
                                    where + ".\"shadows\" must be \"Disable\", \"HardOnly\" or \"All\"");
                } else if (key == "shadowResolution") {
                    if (!ParseResolution(value, level.shadowResolution))
                        return Fail(file,
                                    where +
                                        ".\"shadowResolution\" must be \"Low\", \"Medium\", \"High\" or "
                                        "\"VeryHigh\"");
                } else if (key == "shadowDistance") {
                    if (!value.is_number() || !ValidDistance(value.get<double>()))
                        return Fail(file, where + ".\"shadowDistance\" must be a number of metres above 0");
                    level.shadowDistance = value.get<float>();
                } else {
                    return Fail(file, fmt::format("{} has an unknown member \"{}\"", where, key));
                }
            }
            // Can be judged only after the loop, when all the members have been seen.
            if (level.name.empty()) return Fail(file, where + " has no \"name\"");
            // Names must be unique because IndexOf and "default" pick a level by name alone.
            for (const std::string& n : next.names)
                if (n == level.name) return Fail(file, fmt::format("{} repeats the name \"{}\"", where, n));
            next.names.push_back(level.name);
            next.levels.push_back(level);
        }
        // Without a "default" the last level is chosen: index 1 of two.
        next.current = static_cast<int>(next.levels.size()) - 1;
        if (q.contains("default")) {
            const auto& d = q["default"];
            // Stays -1 both for a value that is not text and for a name no level has, so one
            // message covers the two.
            int found = -1;
            if (d.is_string())
                for (size_t i = 0; i < next.names.size(); ++i)
                    if (next.names[i] == d.get<std::string>()) found = static_cast<int>(i);
            if (found < 0) return Fail(file, "\"quality\".\"default\" must name one of the levels");
            next.current = found;
        }
    }
    // Puts the chosen level's settings in force, the built-in level's too when there was no
    // section. A chosen level with only a name and 4 samples gives 4, All, 40 metres and Medium.
    const Level& chosen = next.levels[static_cast<size_t>(next.current)];
    next.antiAliasing = chosen.antiAliasing;
    next.shadows = chosen.shadows;
    next.shadowDistance = chosen.shadowDistance;
    next.shadowResolution = chosen.shadowResolution;
    s = std::move(next);
    // Raised after each successful load, even if the values came out the same.
    Changed();
    return true;
}

void QualitySettings::ResetToDefaults() {
    s = State{};
    Changed();
}

const std::vector<std::string>& QualitySettings::names() {
    return s.names;
}

int QualitySettings::GetQualityLevel() {
    return s.current;
}

int QualitySettings::IndexOf(const std::string& name) {
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == name) return static_cast<int>(i);
    return -1;
}

// Discards single changes, even when the index is already the current one: on a level with 4
// samples, SetAntiAliasing(8) followed by choosing that level again brings back 4. Listeners hear
// of it once, after all four values are set.
void QualitySettings::SetQualityLevel(int index) {
    if (index < 0 || index >= static_cast<int>(s.levels.size())) {
        Debug::LogError(fmt::format("QualitySettings: there is no quality level {} (there are {}).", index,
                                    s.levels.size()));
        return;
    }
    s.current = index;
    s.antiAliasing = s.levels[static_cast<size_t>(index)].antiAliasing;
    s.shadows = s.levels[static_cast<size_t>(index)].shadows;
    s.shadowDistance = s.levels[static_cast<size_t>(index)].shadowDistance;
    s.shadowResolution = s.levels[static_cast<size_t>(index)].shadowResolution;
    Changed();
}

int QualitySettings::antiAliasing() {
    return s.antiAliasing;
}

void QualitySettings::SetAntiAliasing(int samples) {
    // Done before the comparison below, so asking for 1 while anti-aliasing is off raises no
    // event.
    if (samples == 1) samples = 0;
    if (!ValidSamples(samples)) {
        Debug::LogError(fmt::format(
            "QualitySettings: anti-aliasing of {} samples is refused; use 0, 2, 4 or 8.", samples));
        return;
    }
    if (samples == s.antiAliasing) return;
    s.antiAliasing = samples;
    Changed();
}

ShadowQuality QualitySettings::shadows() {
    return s.shadows;
}

// Setting the value already in force is silent, so a listener does not redo its work for nothing.
void QualitySettings::SetShadows(ShadowQuality shadows) {
    if (shadows == s.shadows) return;
    s.shadows = shadows;
    Changed();
}

ShadowResolution QualitySettings::shadowResolution() {
    return s.shadowResolution;
}

void QualitySettings::SetShadowResolution(ShadowResolution resolution) {
    // An enum can be cast from any int, so the number is checked. The check counts on Low being 0
    // and VeryHigh being the last value.
    const int index = static_cast<int>(resolution);
    if (index < 0 || index > static_cast<int>(ShadowResolution::VeryHigh)) {
        Debug::LogError(fmt::format("QualitySettings: there is no shadow resolution {}.", index));
        return;
    }
    if (resolution == s.shadowResolution) return;
    s.shadowResolution = resolution;
    Changed();
}

// Each step doubles the side: High is 2, so 512 << 2 = 2048. A value outside the enum is clamped
// to the nearest end, which keeps the shift within 0..3.
int QualitySettings::ShadowMapSize(ShadowResolution resolution) {
    const int index = std::clamp(static_cast<int>(resolution), 0, 3);
    return 512 << index;
}

float QualitySettings::shadowDistance() {
    return s.shadowDistance;
}

void QualitySettings::SetShadowDistance(float metres) {
    if (!ValidDistance(metres)) {
        Debug::LogError(
            fmt::format("QualitySettings: a shadow distance of {} is refused; use metres above 0.", metres));
        return;
    }
    if (metres == s.shadowDistance) return;
    s.shadowDistance = metres;
    Changed();
}

// Created on first use, so code that runs during static initialisation can already subscribe. The
// reference stays good until the program's statics are destroyed.
Event<void()>& QualitySettings::changed() {
    static Event<void()> e;
    return e;
}

}  // namespace engine
