#pragma once
#include "audio/AudioClipReference.h"
#include "engine/content/DataAsset.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSAudio {

// Every sound the framework's screens and the game ask for by role, as one data asset
// (Audio/AudioSoundList). An entry without a clip plays nothing.
class AudioSoundList : public engine::DataAsset {
public:
    static void Describe(engine::TypeBuilder<AudioSoundList>& type);

    AudioClipReference Example;
    AudioClipReference ButtonPositive;
    AudioClipReference ButtonNegative;
    AudioClipReference AutoButton;
    AudioClipReference UpgradeButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference PrizeBoxCoins;
    AudioClipReference PrizeBoxTopReward;
    AudioClipReference PrizeBoxKeyUnlocked;
    AudioClipReference ProgressRewardTargetHit;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;
};

}  // namespace TSAudio
