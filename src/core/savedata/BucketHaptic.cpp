/*
 * Records the haptics switch key as this bucket's, after the base call.
 */
#include "core/savedata/BucketHaptic.h"

namespace TSCore::SaveData {

void BucketHaptic::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, HAPTIC_ENABLED);
}

}  // namespace TSCore::SaveData
