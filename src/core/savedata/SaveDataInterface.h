#pragma once
#include "core/BaseBehaviour.h"
#include "core/savedata/SaveDataManager.h"

namespace TSCore::SaveData {

// The scene's save-data configuration: hands the game's own buckets to the store at start-up.
class SaveDataInterface : public BaseBehaviour, public SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(BucketList& bucketsToAdd) override = 0;
};

}  // namespace TSCore::SaveData
