/*
 * Places each group in its mixer's tree and ties it to one of a fixed number of gain slots, shared
 * by all mixers, for as long as it lives.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <bitset>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/base/Debug.h"

namespace engine {

namespace {
// Gain slots of the software mixer, one per live group of every mixer.
std::bitset<SoftwareMixer::GROUPS>& UsedSlots() {
    static std::bitset<SoftwareMixer::GROUPS> used;
    return used;
}
// Takes the lowest free slot, so released slots are used again.
int TakeSlot() {
    auto& used = UsedSlots();
    for (int i = 0; i < SoftwareMixer::GROUPS; ++i) {
        if (!used[i]) {
            used[i] = true;
            return i;
        }
    }
    return SoftwareMixer::NO_GROUP;
}
}  // namespace

AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string groupName,
                                 float volume)
    : m_mixer(mixer),
      m_parent(parent),
      m_path(parent ? parent->path() + "/" + groupName : groupName),
      m_baseVolume(volume),
      m_volume(volume),
      m_slot(TakeSlot()) {
    // Moved only now, because the initialiser of m_path still had to read groupName.
    name = std::move(groupName);
    if (m_slot == SoftwareMixer::NO_GROUP)
        Debug::LogError("AudioMixerGroup \"" + m_path + "\": more than " +
                        std::to_string(SoftwareMixer::GROUPS) +
                        " mixer groups are loaded; this one plays at full volume");
    if (parent) parent->m_children.push_back(this);
}

AudioMixerGroup::~AudioMixerGroup() {
    // A group that found no slot free has none to give back.
    if (m_slot == SoftwareMixer::NO_GROUP) return;
    UsedSlots()[m_slot] = false;
    AudioSystem::GroupSlotReleased(m_slot);
}

// Worked out on each call: Music at 0.8 under Master at 0.5 gives 0.4, and a parent at 0 silences
// everything below it.
float AudioMixerGroup::effectiveVolume() const {
    float v = m_volume;
    for (const AudioMixerGroup* g = m_parent; g; g = g->m_parent) v *= g->m_volume;
    return v;
}

}  // namespace engine
