#pragma once
#include <string>

#include "core/savedata/BucketBase.h"

namespace TSCore::SaveData {

// The music and sound-effect switches. Stored as "Audio".
class BucketAudio final : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "Audio";
    static constexpr const char* MUSIC_ENABLED = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED = "SFX_ENABLED";

    void AddKeys(KeyBucketMap& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

}  // namespace TSCore::SaveData
