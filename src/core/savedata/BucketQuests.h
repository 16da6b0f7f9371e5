#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// Quest and objective progress. Stored as "BUCKET_QUESTS".
// For games that create it through their save-data configuration; this game does not.
class BucketQuests final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_QUESTS";
    static constexpr const char* QUEST_COMPLETE = "questComplete";
    static constexpr const char* QUEST_ACTIVE = "questActive";
    static constexpr const char* SUB_QUEST_COMPLETE = "subQuestComplete";
    static constexpr const char* SUB_QUEST_STEP = "subQuestStep";
    static constexpr const char* ELEMENT_IS_RUNNING = "elementIsRunning";
    static constexpr const char* OBJECTIVE_ACCUMULATION = "objectiveAccumulation";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
