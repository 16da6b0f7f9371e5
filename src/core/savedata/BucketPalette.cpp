/*
 * Records the colour-blind key as this bucket's, after the base call.
 */
#include "core/savedata/BucketPalette.h"

namespace TSCore::SaveData {

void BucketPalette::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, COLOR_BLIND_ON);
}

}  // namespace TSCore::SaveData
