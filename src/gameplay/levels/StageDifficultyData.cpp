/*
 * Registers the per-stage difficulty data as content fields: each entry of levels holds a list of
 * tier numbers, and difficultyList holds strings.
 */
#include "gameplay/levels/StageDifficultyData.h"

#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

void StageDifficultyData::LevelDifficulty::Describe(engine::TypeBuilder<LevelDifficulty>& type) {
    type.Field("difficulties", &LevelDifficulty::difficulties);
}

void StageDifficultyData::Describe(engine::TypeBuilder<StageDifficultyData>& type) {
    type.Field("difficultyList", &StageDifficultyData::difficultyList);
    type.Field("levels", &StageDifficultyData::levels);
}

}  // namespace TSGameplay
