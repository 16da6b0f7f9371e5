/*
 * Registers the two consent keys as this bucket's, after calling the base.
 */
#include "core/savedata/BucketGDPR.h"

namespace TSCore::SaveData {

void BucketGDPR::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, AGREED);
    AddKey(keyBucketDict, TIME_AGREED);
}

}  // namespace TSCore::SaveData
