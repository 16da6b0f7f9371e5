/*
 * Records the vendor id key as this bucket's, after the base call.
 */
#include "core/savedata/BucketDevice.h"

namespace TSCore::SaveData {

void BucketDevice::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, VENDOR_ID);
}

}  // namespace TSCore::SaveData
