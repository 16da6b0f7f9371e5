#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// Whether the install event was sent to analytics. Stored as "BUCKET_ANALYTICS".
// For games that create it through their save-data configuration; this game does not.
class BucketAnalytics final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_ANALYTICS";
    static constexpr const char* SENT_PLAYER_INSTALL_EVENT = "sent_player_install_event";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
