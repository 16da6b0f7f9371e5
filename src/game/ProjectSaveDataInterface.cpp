/*
 * Adds two newly made save buckets to the end of the caller's list, which then owns them.
 */
#include "game/ProjectSaveDataInterface.h"

#include "game/BucketGameplay.h"
#include "gameplay/BucketGameplaySubmodule.h"

void ProjectSaveDataInterface::CreateProjectBuckets(TSCore::SaveData::BucketList& bucketsToAdd) {
    bucketsToAdd.push_back(std::make_unique<BucketGameplaySubmodule>());
    bucketsToAdd.push_back(std::make_unique<BucketGameplay>());
}
