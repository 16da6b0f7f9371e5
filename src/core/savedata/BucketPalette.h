#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// The colour-blind palette switch. Stored as "BUCKET_PALETTE".
// For games that create it through their save-data configuration; this game does not.
class BucketPalette final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_PALETTE";
    static constexpr const char* COLOR_BLIND_ON = "COLOR_BLIND_ON";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
