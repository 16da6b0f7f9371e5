#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// Play statistics. Stored as "BUCKET_USE_STATS".
class BucketUseStats final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_USE_STATS";
    static constexpr const char* SESSION_COUNT = "stats_session_count";
    static constexpr const char* BOOT_COUNT = "stats_boot_count";
    static constexpr const char* INSTALL_TIME = "stats_install_time";
    static constexpr const char* SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
    static constexpr const char* BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
    static constexpr const char* SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
    static constexpr const char* ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr const char* TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr const char* INTERSTITIALS_WATCHED = "interstitials_watched";
    static constexpr const char* CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr const char* ORIGINAL_INSTALL_VERSION = "original_install_version";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
