#pragma once
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class AudioMixer;
class AudioMixerGroup;

// A stored state of an AudioMixer: a volume for some of its groups (the others go back to their
// own volume). Owned by its mixer.
class AudioMixerSnapshot : public Object {
public:
    AudioMixer* audioMixer() const { return m_mixer; }
    // The volume this snapshot gives the group (the group's own when it names none).
    float VolumeOf(const AudioMixerGroup& group) const;
    // Moves its mixer to this snapshot over `seconds` of unscaled time; 0 or less is at once.
    void TransitionTo(float seconds);

private:
    friend class AudioMixer;
    AudioMixerSnapshot(AudioMixer* mixer, std::string snapshotName) : m_mixer(mixer) {
        name = std::move(snapshotName);
    }
    struct Entry {
        const AudioMixerGroup* group;
        float volume;
    };
    AudioMixer* m_mixer;
    std::vector<Entry> m_volumes;
};

}  // namespace engine
