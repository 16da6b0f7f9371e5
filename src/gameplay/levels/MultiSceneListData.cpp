/*
 * Finds the scenes and the client id for a stage in an authored list. Both getters go through
 * LoopedLevel, so they agree on the entry for the same stage and buffer, and stages past the end
 * reuse the last entries.
 */
#include "gameplay/levels/MultiSceneListData.h"

#include "engine/content/TypeBuilder.h"
#include "gameplay/levels/LoopedLevel.h"

namespace TSGameplay {

void MultiSceneListData::SceneData::Describe(engine::TypeBuilder<SceneData>& type) {
    type.Field("clientId", &SceneData::clientId);
    type.Field("scenes", &SceneData::scenes);
}

void MultiSceneListData::Describe(engine::TypeBuilder<MultiSceneListData>& type) {
    type.Field("isDifficultyScaleData", &MultiSceneListData::isDifficultyScaleData);
    type.Field("stageDifficultyData", &MultiSceneListData::stageDifficultyData);
    type.Field("levels", &MultiSceneListData::levels);
}

int MultiSceneListData::LoopedLevel(int stageIndex, int loopedLevelbuffer) const {
    // With 4 entries and a buffer of 2, stage 5 uses entry 2 + 1 % 2 = 3.
    return LoopedLevelIndex(stageIndex, static_cast<int>(levels.size()), loopedLevelbuffer);
}

std::vector<SceneReference> MultiSceneListData::GetScenes(int stageIndex, int loopedLevelbuffer) const {
    const int index = LoopedLevel(stageIndex, loopedLevelbuffer);
    // The sign is tested before the cast, since -1 as size_t would be a huge index. The caller
    // gets its own copy of the scenes.
    return index < 0 ? std::vector<SceneReference>{} : levels[static_cast<size_t>(index)].scenes;
}

std::string MultiSceneListData::GetClientId(int stageIndex, int loopedLevelBuffer) const {
    const int index = LoopedLevel(stageIndex, loopedLevelBuffer);
    return index < 0 ? std::string() : levels[static_cast<size_t>(index)].clientId;
}

}  // namespace TSGameplay
