#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// A currency bank's balance and gift registration. Stored as "BUCKET_BANK".
// For games that create it through their save-data configuration; this game does not.
class BucketBank final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_BANK";
    static constexpr const char* BANK_CURRENCY_AMOUNT = "bank_currency_ammount";
    static constexpr const char* BANK_CURRENCY_GIFT_REGISTRATION = "bank_currency_gift_registration";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
