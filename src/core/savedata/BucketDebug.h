#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// Settings the debug menu keeps for the log core. Stored as "BUCKET_DEBUG".
class BucketDebug final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_DEBUG";
    static constexpr const char* DEBUGGER_SETTINGS = "debugger_settings";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
