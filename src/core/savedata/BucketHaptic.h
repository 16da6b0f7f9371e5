/*
 * Gives the haptics switch a stored record of its own: the base class does the storing, and this
 * one supplies the names and the key registration.
 */
#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// The haptics switch. Stored as "BUCKET_HAPTIC_MANAGER".
class BucketHaptic final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_HAPTIC_MANAGER";
    static constexpr const char* HAPTIC_ENABLED = "haptic_enabled";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
