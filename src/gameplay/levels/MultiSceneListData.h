#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/content/DataAsset.h"
#include "gameplay/levels/SceneReference.h"
#include "gameplay/levels/StageDifficultyData.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSGameplay {

// Several scenes per entry. As an override list, entry N is the fixed piece sequence of stage N;
// as a difficulty list, entry N is difficulty tier N, a pool of interchangeable pieces.
class MultiSceneListData : public engine::DataAsset {
public:
    struct SceneData {
        std::string clientId;
        std::vector<SceneReference> scenes;
        static void Describe(engine::TypeBuilder<SceneData>& type);
    };

    static void Describe(engine::TypeBuilder<MultiSceneListData>& type);

    int LoopedLevel(int stageIndex, int loopedLevelbuffer) const;
    // Empty when the list has no entry for the stage.
    std::vector<SceneReference> GetScenes(int stageIndex, int loopedLevelbuffer) const;
    std::string GetClientId(int stageIndex, int loopedLevelBuffer) const;

    // Authoring aids only; no code reads them.
    bool isDifficultyScaleData = false;
    engine::Ref<StageDifficultyData> stageDifficultyData;
    std::vector<SceneData> levels;
};

}  // namespace TSGameplay
