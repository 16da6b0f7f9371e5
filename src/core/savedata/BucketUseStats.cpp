/*
 * Registers the eleven usage keys as this bucket's, after calling the base. A key that some other
 * bucket registered earlier stays with that bucket and counts as an error, so these names must be
 * unique across buckets.
 */
#include "core/savedata/BucketUseStats.h"

namespace TSCore::SaveData {

void BucketUseStats::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, SESSION_COUNT);
    AddKey(keyBucketDict, BOOT_COUNT);
    AddKey(keyBucketDict, INSTALL_TIME);
    AddKey(keyBucketDict, SESSION_COUNT_THIS_VERSION);
    AddKey(keyBucketDict, BOOT_COUNT_THIS_VERSION);
    AddKey(keyBucketDict, SESSION_FINISHED_TIME_STAMP);
    AddKey(keyBucketDict, ACCUMULATIVE_SESSION_TIME);
    AddKey(keyBucketDict, TOTAL_NUMBER_OF_PLAYS);
    AddKey(keyBucketDict, INTERSTITIALS_WATCHED);
    AddKey(keyBucketDict, CURRENT_INSTALL_VERSION);
    AddKey(keyBucketDict, ORIGINAL_INSTALL_VERSION);
}

}  // namespace TSCore::SaveData
