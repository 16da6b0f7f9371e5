#pragma once
#include "audio/AudioClipReference.h"
#include "core/BaseBehaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Starts its screen's music, looping on the music channel, when the screen opens.
class ScreenMusic : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<ScreenMusic>& type);

    // Set in the scene.
    TSAudio::AudioClipReference m_music;

protected:
    void Start() override;
};
