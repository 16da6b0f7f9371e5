/*
 * Registers the current quest index key as this bucket's, after calling the base.
 */
#include "core/savedata/BucketMission.h"

namespace TSCore::SaveData {

void BucketMission::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, CURRENT_QUEST_INDEX);
}

}  // namespace TSCore::SaveData
