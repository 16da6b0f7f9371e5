#pragma once
#include "core/savedata/SaveDataInterface.h"
#include "engine/content/TypeBuilder.h"

// The game's save-data configuration: the gameplay library's bucket, then the game's own.
class ProjectSaveDataInterface final : public TSCore::SaveData::SaveDataInterface {
public:
    static void Describe(engine::TypeBuilder<ProjectSaveDataInterface>& type) {
        type.Base<engine::Behaviour>();
    }

    void CreateProjectBuckets(TSCore::SaveData::BucketList& bucketsToAdd) override;
};
