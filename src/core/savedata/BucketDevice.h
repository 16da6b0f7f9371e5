#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// The device's own identifiers. Stored as "BUCKET_DEVICE".
class BucketDevice final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_DEVICE";
    static constexpr const char* VENDOR_ID = "vendor_id";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
