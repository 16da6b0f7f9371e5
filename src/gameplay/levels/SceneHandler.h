#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/levels/MultiSceneListData.h"
#include "gameplay/levels/SceneReference.h"
#include "gameplay/levels/SimpleSceneListData.h"
#include "gameplay/levels/StageDifficultyData.h"

namespace TSGameplay {

class SceneRoot;

// Builds stages (levels) from scene pieces loaded additively into the running scene, each piece's
// start chained to the end of the piece before it. Which pieces make stage N comes from the lists;
// past the last authored entry the tail of the list repeats. Stages are keyed by the caller's
// index and may coexist; nothing here is saved.
class SceneHandler : public TSCore::SceneSingleton<SceneHandler> {
public:
    enum class LoadType {
        SIMPLE_SCENE = 0,
        MULTI_SCENE = 1,
        MULTI_SCENE_DIFFICULTY_SCALE = 2,
        MULTI_SCENE_DIFFICULTY_AUTOSCALE = 3
    };
    using Callback = engine::Delegate<void()>;

    static void Describe(engine::TypeBuilder<SceneHandler>& type);

    // Builds stage `stageIndex`; stageLoaded runs one frame after its pieces came in. A second stage
    // must not be started before the first one's callback.
    void LoadStage(int stageIndex, Callback stageLoaded = nullptr, bool resetPosition = false);
    // One named scene as stage `scenarioIndex`; keepSamePos puts it where the last stage started.
    void LoadSceneByName(int scenarioIndex, const std::string& sceneName, Callback sceneLoaded = nullptr,
                         bool resetPosition = false, bool keepSamePos = false);
    // Only with SIMPLE_SCENE.
    void LoadStageByClientID(int scenarioIndex, const std::string& clientID, Callback sceneLoaded = nullptr,
                             bool resetPosition = false, bool keepSamePos = false);
    void UnloadStage(int index, Callback callback = nullptr);
    void UnloadAll(Callback callback = nullptr);

    // Empty for the difficulty types.
    std::string GetStageClientId(int stageIndex) const;
    // Empty (error logged) for a stage that is not present.
    std::vector<SceneRoot*> GetAllRootsForStage(int stageIndex) const;
    int GetScenarioSize(int index) const;
    void RegisterRoot(SceneRoot* newSceneRoot);
    int GetLevelSize(int) const { return 1; }
    int GetTotalDifficulty(int) const { return 0; }

    engine::Vector3 OrientationForNextRoot() const { return m_nextRootForward; }
    engine::Vector3 PositionForNextRoot() const { return m_nextRootPosition; }
    engine::Vector3 LastStageStartlPosition() const { return m_lastStageStartPosition; }
    bool IsUsingOrientation() const { return m_useOrientation; }
    LoadType LoadingType() const { return m_loader; }
    // Scenes recorded for a stage, in load order.
    std::vector<std::string> LoadedSceneNames(int stageIndex) const;

    LoadType m_loader = LoadType::SIMPLE_SCENE;
    engine::Vector3 m_sceneStartOffset;
    int m_randomSeedFudge = 0;
    int m_loopedLevelbuffer = 1;
    bool m_useOrientation = false;
    SceneReference m_startScene;
    SceneReference m_inbetweenScene;
    SceneReference m_finalScene;
    engine::Ref<SimpleSceneListData> m_simple;
    engine::Ref<MultiSceneListData> m_multiOverrideList;
    engine::Ref<MultiSceneListData> m_multiDifficultyList;
    engine::Ref<StageDifficultyData> m_difficultyData;

protected:
    void Init() override;
    void OnDestroy() override;

private:
    void LoadFixedSequence(int stageIndex);
    void LoadDifficultyScaled(int stageIndex);
    void LoadAutoScaled(int stageIndex);
    // Records the scene for the stage and asks for it additively; a reference that does not exist
    // loads nothing.
    void LoadScene(int stage, const SceneReference& scene);
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    void UnloadOne(int index);
    engine::Routine CallNextFrame(Callback callback);
    engine::Routine Unload(int index, Callback callback);
    // The pieces of a tier; empty (error logged) when there is no such tier.
    const std::vector<SceneReference>* Tier(int tier) const;

    engine::Vector3 m_nextRootForward = engine::Vector3::forward();
    engine::Vector3 m_nextRootPosition;
    engine::Vector3 m_lastStageStartPosition;
    std::map<int, std::vector<std::string>> m_loadedSceneNames;
    std::map<int, std::vector<engine::Ref<SceneRoot>>> m_loadedSceneRoots;
    std::map<int, int> m_stageSizes;
    std::vector<int> m_difficultyArray;
    int m_currentLoadingStage = 0;
    // Which loaded scene each recorded name became, by the engine's scene handle: the same piece
    // may be loaded twice, so a name alone does not say which copy to unload.
    std::map<int, std::vector<int>> m_loadedSceneHandles;
    std::deque<std::pair<int, std::string>> m_pendingLoads;  // (stage, name), in request order
    bool m_listening = false;
};

}  // namespace TSGameplay
