/*
 * Registers the balance and gift-registration keys as owned by this bucket in the key map.
 */
#include "core/savedata/BucketBank.h"

namespace TSCore::SaveData {

void BucketBank::AddKeys(KeyBucketMap& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    AddKey(keyBucketDict, BANK_CURRENCY_AMOUNT);
    AddKey(keyBucketDict, BANK_CURRENCY_GIFT_REGISTRATION);
}

}  // namespace TSCore::SaveData
