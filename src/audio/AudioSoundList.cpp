/*
 * Registers the sound list with the engine's type system, pairing each clip entry with a name so
 * that the data asset's fields can be reached by name.
 */
#include "audio/AudioSoundList.h"

#include "engine/content/TypeBuilder.h"

namespace TSAudio {

void AudioSoundList::Describe(engine::TypeBuilder<AudioSoundList>& type) {
    type.Name("AudioSoundList").Base<engine::DataAsset>();
    // The string and the member pointer are separate: the compiler checks the pointer but not the
    // spelling of the name, so renaming a member means deciding about its string too.
    type.Field("Example", &AudioSoundList::Example);
    type.Field("ButtonPositive", &AudioSoundList::ButtonPositive);
    type.Field("ButtonNegative", &AudioSoundList::ButtonNegative);
    type.Field("AutoButton", &AudioSoundList::AutoButton);
    type.Field("UpgradeButton", &AudioSoundList::UpgradeButton);
    type.Field("Talk", &AudioSoundList::Talk);
    type.Field("NewRecord", &AudioSoundList::NewRecord);
    type.Field("PrizeBoxCoins", &AudioSoundList::PrizeBoxCoins);
    type.Field("PrizeBoxTopReward", &AudioSoundList::PrizeBoxTopReward);
    type.Field("PrizeBoxKeyUnlocked", &AudioSoundList::PrizeBoxKeyUnlocked);
    type.Field("ProgressRewardTargetHit", &AudioSoundList::ProgressRewardTargetHit);
    type.Field("MusicMain", &AudioSoundList::MusicMain);
    type.Field("MusicMenu", &AudioSoundList::MusicMenu);
}

}  // namespace TSAudio
