#pragma once
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"
#include "gameplay/levels/SceneReference.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSGameplay {

// One scene per level, each with a client id for look-ups.
class SimpleSceneListData : public engine::DataAsset {
public:
    struct SceneData {
        std::string clientId;
        SceneReference scene;
        static void Describe(engine::TypeBuilder<SceneData>& type);
    };

    static void Describe(engine::TypeBuilder<SimpleSceneListData>& type);

    // The entry of a stage, the tail of the list repeating past its end; -1 when there is none.
    int LoopedLevel(int stageIndex, int loopedLevelbuffer) const;
    // Empty when the list has no entry for the stage.
    SceneReference GetScene(int stageIndex, int loopedLevelbuffer) const;
    std::string GetClientId(int stageIndex, int loopedLevelBuffer) const;
    // The scene of the last entry with that client id; empty when none has it.
    std::string GetSceneNameFromClientID(const std::string& clientID) const;

    std::vector<SceneData> levels;
};

}  // namespace TSGameplay
