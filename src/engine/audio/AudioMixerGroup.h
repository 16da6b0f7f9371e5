#pragma once
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class AudioMixer;

// A named bus of an AudioMixer. Sources routed to it are scaled by its volume and every
// ancestor's. Owned by its mixer; a Ref to it reads null once the mixer is unloaded.
class AudioMixerGroup : public Object {
public:
    ~AudioMixerGroup() override;

    AudioMixer* audioMixer() const { return m_mixer; }
    AudioMixerGroup* parent() const { return m_parent; }
    const std::vector<AudioMixerGroup*>& children() const { return m_children; }
    // "Master/Music": names from the root down.
    const std::string& path() const { return m_path; }
    // Its own volume now (linear, 0 = silent), as the current snapshot or transition has it.
    float volume() const { return m_volume; }
    // Its volume times every ancestor's: what a source routed here is scaled by.
    float effectiveVolume() const;
    // The mixer's gain slot this group's output uses.
    int slot() const { return m_slot; }

private:
    friend class AudioMixer;
    friend class AudioMixerSnapshot;
    AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string groupName, float volume);

    AudioMixer* m_mixer;
    AudioMixerGroup* m_parent;
    std::vector<AudioMixerGroup*> m_children;
    std::string m_path;
    float m_baseVolume;  // where a snapshot that does not name the group leaves it
    float m_volume;
    float m_transitionFrom = 0;
    float m_transitionTo = 0;
    int m_slot;
};

}  // namespace engine
