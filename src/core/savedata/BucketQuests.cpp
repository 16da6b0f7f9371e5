/*
 * Registers the six quest, sub-quest and objective keys as this bucket's, after calling the base,
 * so that each one maps to its owner.
 */
#include "core/savedata/BucketQuests.h"

namespace TSCore::SaveData {

void BucketQuests::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, QUEST_COMPLETE);
    AddKey(keyBucketDict, QUEST_ACTIVE);
    AddKey(keyBucketDict, SUB_QUEST_COMPLETE);
    AddKey(keyBucketDict, SUB_QUEST_STEP);
    AddKey(keyBucketDict, ELEMENT_IS_RUNNING);
    AddKey(keyBucketDict, OBJECTIVE_ACCUMULATION);
}

}  // namespace TSCore::SaveData
