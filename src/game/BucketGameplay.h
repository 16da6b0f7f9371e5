/*
 * Declares a save bucket with one key of its own, which the base class reaches through the AddKeys
 * and GetBucketKey overrides.
 */
#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

// The game's own saved values. Stored as "BUCKET_GAMEPLAY".
class BucketGameplay final : public TSCore::SaveData::BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_GAMEPLAY";
    static constexpr const char* SAMPLE_KEY = "sample_ley";

    void AddKeys(TSCore::SaveData::KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};
