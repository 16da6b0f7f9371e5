/*
 * Enters the bucket's single key after those of the base class.
 */
#include "game/BucketGameplay.h"

void BucketGameplay::AddKeys(TSCore::SaveData::KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, SAMPLE_KEY);
}
