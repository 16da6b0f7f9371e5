/*
 * Answers which scene and client id belong to a stage, from an authored list. Both stage look-ups
 * go through LoopedLevel, so they agree on the entry when given the same buffer; the look-up by
 * client id scans the list without looping.
 */
#include "gameplay/levels/SimpleSceneListData.h"

#include "engine/content/TypeBuilder.h"
#include "gameplay/levels/LoopedLevel.h"

namespace TSGameplay {

void SimpleSceneListData::SceneData::Describe(engine::TypeBuilder<SceneData>& type) {
    type.Field("clientId", &SceneData::clientId);
    type.Field("scene", &SceneData::scene);
}

void SimpleSceneListData::Describe(engine::TypeBuilder<SimpleSceneListData>& type) {
    type.Field("levels", &SimpleSceneListData::levels);
}

int SimpleSceneListData::LoopedLevel(int stageIndex, int loopedLevelbuffer) const {
    return LoopedLevelIndex(stageIndex, static_cast<int>(levels.size()), loopedLevelbuffer);
}

SceneReference SimpleSceneListData::GetScene(int stageIndex, int loopedLevelbuffer) const {
    const int index = LoopedLevel(stageIndex, loopedLevelbuffer);
    // The negative index must be caught before the cast, which would turn it into a huge
    // subscript.
    return index < 0 ? SceneReference{} : levels[static_cast<size_t>(index)].scene;
}

std::string SimpleSceneListData::GetClientId(int stageIndex, int loopedLevelBuffer) const {
    const int index = LoopedLevel(stageIndex, loopedLevelBuffer);
    return index < 0 ? std::string() : levels[static_cast<size_t>(index)].clientId;
}

std::string SimpleSceneListData::GetSceneNameFromClientID(const std::string& clientID) const {
    std::string found;
    // There is no early exit, so a later duplicate overwrites an earlier one: with ids a, b, a the
    // third entry's scene is returned.
    for (const SceneData& level : levels)
        if (level.clientId == clientID) found = level.scene.GetName();
    return found;
}

}  // namespace TSGameplay
