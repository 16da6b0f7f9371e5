/*
 * Enters the save keys of the gameplay features, such as money, experience, upgrades, cosmetics
 * and prize boxes, into the key-bucket map that the caller passes in. The keys of BucketBase go in
 * first, then one AddKey call follows for each key listed here.
 */
#include "gameplay/BucketGameplaySubmodule.h"

void BucketGameplaySubmodule::AddKeys(TSCore::SaveData::KeyBucketMap& keyBucketDict) {
    // An override without this call would leave the keys of BucketBase out of the map.
    BucketBase::AddKeys(keyBucketDict);
    // A new key of this bucket needs its own line in this list.
    AddKey(keyBucketDict, SIMPLE_BANK_MONEY);
    AddKey(keyBucketDict, SCORE_MANAGER_BEST_SCORE);
    AddKey(keyBucketDict, EXP_MANAGER_CURRENT_XP);
    AddKey(keyBucketDict, EXP_MANAGER_CURRENT_LEVEL);
    AddKey(keyBucketDict, PROGRESS_MANAGER_LEVEL);
    AddKey(keyBucketDict, PROGRESS_MANAGER_STAGE);
    AddKey(keyBucketDict, UPGRADE_MANAGER_UPGRADE);
    AddKey(keyBucketDict, WHILE_AWAY_TIME_STAMP);
    AddKey(keyBucketDict, UPGRADE_PURCHASED);
    AddKey(keyBucketDict, UPGRADE_UNAFFORD_COUNT);
    AddKey(keyBucketDict, UNLOCKED_ITEMS);
    AddKey(keyBucketDict, SKIPPED_ITEMS);
    AddKey(keyBucketDict, CURRENT_COSMETIC_ITEM);
    AddKey(keyBucketDict, PRIZE_BOX_KEYS);
    AddKey(keyBucketDict, PRIZE_BOX_CURRENT_INDEX);
    AddKey(keyBucketDict, PROGRESS_REWARD_CURRENT_PERCENT);
    AddKey(keyBucketDict, SEEN_COSMETICS);
    AddKey(keyBucketDict, DOUBLE_BUTTON_IGNORE_COUNT);
    AddKey(keyBucketDict, VISITS_TO_PRIZE_BOX_SCREEN);
    AddKey(keyBucketDict, COSMETIC_UNLOCK_INDEX);
    AddKey(keyBucketDict, VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC);
    AddKey(keyBucketDict, UPGRADE_AFFORD_COUNT);
    AddKey(keyBucketDict, UPGRADE_DECAY);
}
