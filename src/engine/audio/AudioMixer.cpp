/*
 * Builds a tree of volume groups and its snapshots from plain settings, then fades the group
 * volumes from one snapshot to another. Settings arrive through Create or through the described
 * fields, and both routes end in Build, which checks each entry and starts at the first snapshot.
 * TransitionTo stores a start and an end volume in each group, and later Advance calls interpolate
 * between them. Snapshots hold raw pointers to groups, so they are cleared before the groups.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
// Never destroyed: mixers held by the resource cache may be destroyed after this file's statics at exit.
std::vector<AudioMixer*>& Live() {
    static auto* live = new std::vector<AudioMixer*>;
    return *live;
}

// Changes ASCII letters only, whatever the locale; other bytes compare as they are.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// An empty part is found at the start of any text that is not empty, which is how
// FindMatchingGroups returns every group for "".
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}
bool ValidVolume(float v) {
    return std::isfinite(v) && v >= 0 && v <= AudioMixer::MAX_VOLUME;
}
}  // namespace

void AudioMixer::GroupSettings::Describe(TypeBuilder<GroupSettings>& type) {
    type.Field("m_name", &GroupSettings::m_name);
    type.Field("m_parent", &GroupSettings::m_parent);
    type.Field("m_volume", &GroupSettings::m_volume);
}
void AudioMixer::SnapshotVolume::Describe(TypeBuilder<SnapshotVolume>& type) {
    type.Field("m_group", &SnapshotVolume::m_group);
    type.Field("m_volume", &SnapshotVolume::m_volume);
}
void AudioMixer::SnapshotSettings::Describe(TypeBuilder<SnapshotSettings>& type) {
    type.Field("m_name", &SnapshotSettings::m_name);
    type.Field("m_volumes", &SnapshotSettings::m_volumes);
}
void AudioMixer::Describe(TypeBuilder<AudioMixer>& type) {
    type.Name("AudioMixer").Base<DataAsset>();
    type.Field("m_groups", &AudioMixer::m_groupSettings);
    type.Field("m_snapshots", &AudioMixer::m_snapshotSettings);
    // Build reads the two settings lists, so it has to wait until the fields are filled. The
    // groups and snapshots it makes are not fields themselves.
    type.AfterLoad(&AudioMixer::Build);
}

AudioMixer::AudioMixer() {
    Live().push_back(this);
}

AudioMixer::~AudioMixer() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Snapshots point at groups.
    m_snapshots.clear();
    m_groups.clear();
}

const std::vector<AudioMixer*>& AudioMixer::LiveMixers() {
    return Live();
}

std::unique_ptr<AudioMixer> AudioMixer::Create(std::string name, std::vector<GroupSettings> groups,
                                               std::vector<SnapshotSettings> snapshots) {
    auto mixer = std::make_unique<AudioMixer>();
    mixer->name = std::move(name);
    mixer->m_groupSettings = std::move(groups);
    mixer->m_snapshotSettings = std::move(snapshots);
    mixer->Build();
    return mixer;
}

void AudioMixer::Report(const std::string& message) const {
    Debug::LogError("AudioMixer" + (name.empty() ? std::string() : " \"" + name + "\"") + ": " + message);
}

// Starts from nothing each time: groups and snapshots from an earlier call are destroyed, so
// pointers to them end here, and their gain slots are free again before new groups take theirs.
void AudioMixer::Build() {
    m_snapshots.clear();
    m_groups.clear();
    m_target = nullptr;
    m_transitionLength = 0;
    for (const GroupSettings& g : m_groupSettings) {
        const std::string label = "group \"" + g.m_name + "\"";
        AudioMixerGroup* parent = nullptr;
        if (g.m_name.empty()) {
            Report("a group has no name; it is left out");
            continue;
        }
        if (std::any_of(m_groups.begin(), m_groups.end(),
                        [&](const auto& k) { return k->name == g.m_name; })) {
            Report(label + " is listed twice; the second is left out");
            continue;
        }
        if (!ValidVolume(g.m_volume)) {
            Report(label + " has a volume outside 0 to 4; it is left out");
            continue;
        }
        if (g.m_parent.empty()) {
            // Looks at the groups accepted so far, not at the position in the list: if the first
            // entry was left out, the next one without a parent becomes the root.
            if (!m_groups.empty()) {
                Report(label + " has no parent but is not the first group; it is left out");
                continue;
            }
        } else {
            // Only groups already accepted can be parents. That rules out cycles, and it means
            // that leaving out a group leaves out its descendants as well, each with its own
            // error.
            for (const auto& known : m_groups)
                if (known->name == g.m_parent) parent = known.get();
            if (!parent) {
                Report(label + " names parent \"" + g.m_parent +
                       "\", which is not listed before it; it is left out");
                continue;
            }
        }
        // Groups are held by pointer, so their addresses stay put when the vector grows; children
        // and snapshots rely on that.
        m_groups.push_back(
            std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, parent, g.m_name, g.m_volume)));
    }
    for (const SnapshotSettings& s : m_snapshotSettings) {
        const std::string label = "snapshot \"" + s.m_name + "\"";
        if (s.m_name.empty()) {
            Report("a snapshot has no name; it is left out");
            continue;
        }
        if (FindSnapshot(s.m_name)) {
            Report(label + " is listed twice; the second is left out");
            continue;
        }
        auto snapshot = std::unique_ptr<AudioMixerSnapshot>(new AudioMixerSnapshot(this, s.m_name));
        // A bad entry drops only itself. The snapshot stays, and a group whose entry was dropped
        // falls back to its base volume there.
        for (const SnapshotVolume& v : s.m_volumes) {
            const AudioMixerGroup* group = nullptr;
            for (const auto& g : m_groups)
                if (g->name == v.m_group) group = g.get();
            if (!group) {
                Report(label + " names group \"" + v.m_group + "\", which the mixer does not have; left out");
                continue;
            }
            if (!ValidVolume(v.m_volume)) {
                Report(label + " gives group \"" + v.m_group + "\" a volume outside 0 to 4; left out");
                continue;
            }
            if (std::any_of(snapshot->m_volumes.begin(), snapshot->m_volumes.end(),
                            [&](const auto& e) { return e.group == group; })) {
                Report(label + " names group \"" + v.m_group + "\" twice; the second is left out");
                continue;
            }
            snapshot->m_volumes.push_back({group, v.m_volume});
        }
        m_snapshots.push_back(std::move(snapshot));
    }
    // Without snapshots the groups keep the volumes they were built with, and m_target stays null.
    if (!m_snapshots.empty()) TransitionTo(*m_snapshots.front(), 0);
}

// Compares with the full path, so "master" finds Master and also Master/Music below it.
std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> found;
    for (const auto& g : m_groups)
        if (ContainsIgnoringCase(g->path(), subPath)) found.push_back(g.get());
    return found;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view snapshotName) const {
    for (const auto& s : m_snapshots)
        if (s->name == snapshotName) return s.get();
    return nullptr;
}

void AudioMixer::TransitionTo(const AudioMixerSnapshot& snapshot, float seconds) {
    if (snapshot.audioMixer() != this) {
        Report("cannot move to snapshot \"" + snapshot.name + "\" of another mixer");
        return;
    }
    if (std::isnan(seconds)) {
        Report("a transition time that is not a number; moving at once");
        seconds = 0;
    }
    m_target = const_cast<AudioMixerSnapshot*>(&snapshot);
    // Starts from the volume of this moment, so a fade that replaces an unfinished one goes on
    // without a jump.
    for (const auto& g : m_groups) {
        g->m_transitionFrom = g->m_volume;
        g->m_transitionTo = snapshot.VolumeOf(*g);
    }
    m_transitionElapsed = 0;
    // A length of 0 means that no transition is running, which is what inTransition and Advance
    // test.
    m_transitionLength = seconds > 0 ? seconds : 0;
    if (m_transitionLength == 0)
        for (const auto& g : m_groups) g->m_volume = g->m_transitionTo;
}

void AudioMixer::Advance(float unscaledDelta) {
    // Written as a negated comparison so that NaN is turned away along with negative deltas.
    if (m_transitionLength <= 0 || !(unscaledDelta >= 0)) return;
    m_transitionElapsed += unscaledDelta;
    // For a 2 second fade from 1 to 0.2, 0.5 seconds give t = 0.25 and a volume of 1 + (0.2 - 1) ×
    // 0.25 = 0.8. At the end the target is assigned directly, so no rounding error remains.
    const float t = std::min(m_transitionElapsed / m_transitionLength, 1.0f);
    for (const auto& g : m_groups)
        g->m_volume =
            t >= 1 ? g->m_transitionTo : g->m_transitionFrom + (g->m_transitionTo - g->m_transitionFrom) * t;
    if (t >= 1) m_transitionLength = 0;
}

}  // namespace engine
