#pragma once
#include "core/savedata/SaveDataInterface.h"

// The game's save-data configuration: the gameplay library's bucket, then the game's own.
class ProjectSaveDataInterface final : public TSCore::SaveData::SaveDataInterface {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList& bucketsToAdd) override;
};
