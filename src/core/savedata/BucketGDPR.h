#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// Privacy consent and when it was given. Stored as "GDPR".
// For games that create it through their save-data configuration; this game does not.
class BucketGDPR final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "GDPR";
    static constexpr const char* AGREED = "agreed_";
    static constexpr const char* TIME_AGREED = "time_agreed_";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
