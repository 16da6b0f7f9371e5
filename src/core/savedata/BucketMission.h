#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// The current mission. Stored as "BUCKET_MISSION".
// For games that create it through their save-data configuration; this game does not.
class BucketMission final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_MISSION";
    static constexpr const char* CURRENT_QUEST_INDEX = "current_quest_index";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
