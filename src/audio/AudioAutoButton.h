#pragma once
#include "core/BaseBehaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSAudio {

// Plays the sound list's AutoButton click on the sound-effects channel whenever the primary touch
// goes down on a selectable control, unless the control carries DONT_TRIGGER_AUTO_SOUND_TAG or
// sound effects are off. One sits on the user interface.
class AudioAutoButton : public TSCore::BaseBehaviour {
public:
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";

    static void Describe(engine::TypeBuilder<AudioAutoButton>& type);

protected:
    // Late, so the event system has already selected what this frame's press hit.
    void LateUpdate() override;
};

}  // namespace TSAudio
