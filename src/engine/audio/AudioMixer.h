#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/content/DataAsset.h"

namespace engine {

template <class T>
class TypeBuilder;

// A data asset: a tree of named groups with volumes, and snapshots giving some groups other
// volumes. Content lists the groups in the mixer's own order, each after its parent; the first is
// the root and the only one without a parent:
//
//   {"type": "AudioMixer", "fields": {
//     "m_groups": [{"m_name": "Master"}, {"m_name": "Music", "m_parent": "Master", "m_volume": 0.8}],
//     "m_snapshots": [{"m_name": "All"},
//                     {"m_name": "Quiet", "m_volumes": [{"m_group": "Music", "m_volume": 0}]}]}}
//
// Volumes are linear gains from 0 (silent) to 4. A group or snapshot entry that breaks these
// rules is left out with an error naming it; the rest of the mixer works. The first snapshot is
// where the mixer starts. Transitions count unscaled time, so a paused game (time scale 0) still
// finishes them; the audio system advances every mixer once per frame. Main thread only.
class AudioMixer : public DataAsset {
public:
    struct GroupSettings {
        std::string m_name;
        std::string m_parent;  // empty for the root
        float m_volume = 1;
        static void Describe(TypeBuilder<GroupSettings>& type);
    };
    struct SnapshotVolume {
        std::string m_group;
        float m_volume = 1;
        static void Describe(TypeBuilder<SnapshotVolume>& type);
    };
    struct SnapshotSettings {
        std::string m_name;
        std::vector<SnapshotVolume> m_volumes;
        static void Describe(TypeBuilder<SnapshotSettings>& type);
    };
    static constexpr float MAX_VOLUME = 4;

    AudioMixer();
    ~AudioMixer() override;
    static void Describe(TypeBuilder<AudioMixer>& type);

    // A mixer made in code, with the same checks as content.
    static std::unique_ptr<AudioMixer> Create(std::string name, std::vector<GroupSettings> groups,
                                              std::vector<SnapshotSettings> snapshots);

    // Groups whose path ("Master/Music") contains subPath, ignoring case, in the mixer's own
    // order; every group for "".
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    AudioMixerSnapshot* FindSnapshot(std::string_view snapshotName) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return m_groups; }
    const std::vector<std::unique_ptr<AudioMixerSnapshot>>& snapshots() const { return m_snapshots; }

    // Moves every group towards the snapshot's volume over `seconds` (0 or less: at once). A
    // snapshot of another mixer is refused with an error.
    void TransitionTo(const AudioMixerSnapshot& snapshot, float seconds);
    // The snapshot the mixer is at or moving to; null before any.
    AudioMixerSnapshot* targetSnapshot() const { return m_target; }
    bool inTransition() const { return m_transitionLength > 0; }

    // Advances a transition; the audio system calls it every frame with the unscaled delta.
    void Advance(float unscaledDelta);
    // Every mixer alive now, oldest first.
    static const std::vector<AudioMixer*>& LiveMixers();

private:
    void Build();
    void Report(const std::string& message) const;

    std::vector<GroupSettings> m_groupSettings;
    std::vector<SnapshotSettings> m_snapshotSettings;
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> m_snapshots;
    AudioMixerSnapshot* m_target = nullptr;
    float m_transitionLength = 0;
    float m_transitionElapsed = 0;
};

}  // namespace engine
