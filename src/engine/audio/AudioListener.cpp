/*
 * Keeps one output volume and one pause flag in file-level statics, so they belong to no single
 * listener and stay set when components come and go.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
float s_volume = 1;
bool s_paused = false;
}  // namespace

void AudioListener::Describe(TypeBuilder<AudioListener>& type) {
    type.Name("AudioListener").Base<Behaviour>();
}

float AudioListener::volume() {
    return s_volume;
}

void AudioListener::SetVolume(float volume) {
    // Comparisons with NaN are false, so std::clamp would let it through unchanged.
    if (std::isnan(volume)) {
        Debug::LogError("AudioListener: a volume that is not a number is refused");
        return;
    }
    s_volume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioListener::pause() {
    return s_paused;
}

void AudioListener::SetPause(bool paused) {
    s_paused = paused;
}

void AudioListener::Reset() {
    s_volume = 1;
    s_paused = false;
}

}  // namespace engine
