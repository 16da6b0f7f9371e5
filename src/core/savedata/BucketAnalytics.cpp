/*
 * Registers the install-event key as owned by this bucket in the key map.
 */
#include "core/savedata/BucketAnalytics.h"

namespace TSCore::SaveData {

void BucketAnalytics::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, SENT_PLAYER_INSTALL_EVENT);
}

}  // namespace TSCore::SaveData
