/*
 * Records the debugger settings key as this bucket's, after the base call.
 */
#include "core/savedata/BucketDebug.h"

namespace TSCore::SaveData {

void BucketDebug::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, DEBUGGER_SETTINGS);
}

}  // namespace TSCore::SaveData
