/*
 * Registers the music and sound-effect switch keys as owned by this bucket.
 */
#include "core/savedata/BucketAudio.h"

namespace TSCore::SaveData {

void BucketAudio::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, MUSIC_ENABLED);
    AddKey(keyBucketDict, SFX_ENABLED);
}

}  // namespace TSCore::SaveData
