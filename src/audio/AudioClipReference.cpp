/*
 * Names the content fields of a clip reference and has the volume checked by CheckVolume.
 */
#include "audio/AudioClipReference.h"

#include <cmath>
#include <string>

#include "engine/content/TypeBuilder.h"

namespace TSAudio {

namespace {
std::string CheckVolume(const float& volume) {
    // The empty string means accepted; 0 and 1 both pass, NaN does not.
    return std::isfinite(volume) && volume >= 0 && volume <= 1 ? std::string() : "a volume is from 0 to 1";
}
}  // namespace

void AudioClipReference::Describe(engine::TypeBuilder<AudioClipReference>& type) {
    type.Field("audioClip", &AudioClipReference::audioClip);
    type.Field("volume", &AudioClipReference::volume, &CheckVolume);
}

}  // namespace TSAudio
