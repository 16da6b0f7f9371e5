#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/base/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSAudio {

// A clip and the volume it is authored to play at. Content: {"audioClip": {"asset": "Audio/Click"},
// "volume": 0.8}.
struct AudioClipReference {
    engine::Ref<engine::AudioClip> audioClip;
    float volume = 1.0f;

    static void Describe(engine::TypeBuilder<AudioClipReference>& type);
};

}  // namespace TSAudio
