/*
 * Builds stages out of additively loaded scenes and takes them down again. LoadStage picks the
 * scenes by m_loader and sends each through LoadScene, which records its name and a pending load;
 * OnSceneLoaded turns pending loads into scene handles, and RegisterRoot collects the roots and
 * moves the position for the next piece. Names, handles and roots are kept per stage, and Unload
 * uses them to remove exactly what that stage brought in. Init has to run before the first load,
 * or the loaded events are missed and no handles are stored.
 */
#include "gameplay/levels/SceneHandler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "gameplay/levels/SceneRoot.h"

namespace TSGameplay {

void SceneHandler::Describe(engine::TypeBuilder<SceneHandler>& type) {
    type.Base<engine::Behaviour>();
    type.Enum<LoadType>({{"SIMPLE_SCENE", LoadType::SIMPLE_SCENE},
                         {"MULTI_SCENE", LoadType::MULTI_SCENE},
                         {"MULTI_SCENE_DIFFICULTY_SCALE", LoadType::MULTI_SCENE_DIFFICULTY_SCALE},
                         {"MULTI_SCENE_DIFFICULTY_AUTOSCALE", LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE}});
    type.Field("m_loader", &SceneHandler::m_loader);
    type.Field("m_sceneStartOffset", &SceneHandler::m_sceneStartOffset);
    type.Field("m_randomSeedFudge", &SceneHandler::m_randomSeedFudge);
    // The lower limit matches LoopedLevelIndex, which raises smaller buffers to 1.
    type.Field(
        "m_loopedLevelbuffer", &SceneHandler::m_loopedLevelbuffer, +[](const int& buffer) -> std::string {
            return buffer >= 1 && buffer <= 99999 ? "" : "the looped level buffer is from 1 to 99999";
        });
    type.Field("m_useOrientation", &SceneHandler::m_useOrientation);
    type.Field("m_startScene", &SceneHandler::m_startScene);
    type.Field("m_inbetweenScene", &SceneHandler::m_inbetweenScene);
    type.Field("m_finalScene", &SceneHandler::m_finalScene);
    type.Field("m_simple", &SceneHandler::m_simple);
    type.Field("m_multiOverrideList", &SceneHandler::m_multiOverrideList);
    type.Field("m_multiDifficultyList", &SceneHandler::m_multiDifficultyList);
    type.Field("m_difficultyData", &SceneHandler::m_difficultyData);
}

void SceneHandler::Init() {
    size_t length = 0;
    if (m_loader == LoadType::SIMPLE_SCENE) {
        if (m_simple) length = m_simple->levels.size();
    } else if (m_multiOverrideList) {
        length = m_multiOverrideList->levels.size();
    }
    // The buffer cannot be longer than the list: 4 entries and a buffer of 10 give 4. An empty or
    // unset list leaves the authored value as it is.
    if (length > 0) m_loopedLevelbuffer = std::min(static_cast<int>(length), m_loopedLevelbuffer);
    engine::SceneManager::sceneLoaded().Subscribe(BIND(this, OnSceneLoaded));
    // Lets OnDestroy unsubscribe only what Init subscribed, as Init may not have run.
    m_listening = true;
}

void SceneHandler::OnDestroy() {
    if (m_listening) engine::SceneManager::sceneLoaded().Unsubscribe(BIND(this, OnSceneLoaded));
    m_listening = false;
}

// Requests the start scene, the stage's own scenes and the final scene, in that order. The order
// matters because OnSceneLoaded pairs loads with requests first come, first served.
void SceneHandler::LoadStage(int stageIndex, Callback stageLoaded, bool resetPosition) {
    m_currentLoadingStage = stageIndex;
    // Starts the count afresh when a stage is built again. LoadFixedSequence and LoadAutoScaled
    // add one per piece; the start, in-between and final scenes are not counted.
    m_stageSizes[stageIndex] = 0;
    if (resetPosition) {
        m_nextRootPosition = engine::Vector3::zero();
        m_lastStageStartPosition = engine::Vector3::zero();
    } else {
        // Stored before the start offset is added, so LoadSceneByName with keepSamePos returns to
        // the point where the previous stage ended.
        m_lastStageStartPosition = m_nextRootPosition;
    }
    m_nextRootPosition += m_sceneStartOffset;
    LoadScene(stageIndex, m_startScene);
    switch (m_loader) {
        case LoadType::SIMPLE_SCENE:
            if (m_simple)
                LoadScene(stageIndex, m_simple->GetScene(stageIndex, m_loopedLevelbuffer));
            else
                engine::Debug::LogError("SceneHandler.LoadStage: no simple scene list");
            break;
        case LoadType::MULTI_SCENE:
            LoadFixedSequence(stageIndex);
            break;
        case LoadType::MULTI_SCENE_DIFFICULTY_SCALE:
        case LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE: {
            // Authored stages come before generated ones: with 5 override entries, stages 0 to 4
            // use the fixed sequences and stage 5 is the first to be generated. The list does not
            // loop here, unlike in MULTI_SCENE.
            const bool authored =
                m_multiOverrideList && stageIndex < static_cast<int>(m_multiOverrideList->levels.size());
            if (authored)
                LoadFixedSequence(stageIndex);
            else if (m_loader == LoadType::MULTI_SCENE_DIFFICULTY_SCALE)
                LoadDifficultyScaled(stageIndex);
            else
                LoadAutoScaled(stageIndex);
            break;
        }
    }
    LoadScene(stageIndex, m_finalScene);
    StartCoroutine(CallNextFrame(std::move(stageLoaded)));
}

// Loads the stage's override entry piece by piece, with the in-between scene only between pieces:
// three pieces make five requests when an in-between scene is set, and a size of 3.
void SceneHandler::LoadFixedSequence(int stageIndex) {
    if (!m_multiOverrideList) {
        engine::Debug::LogError("SceneHandler.LoadStage: no multi-scene override list");
        return;
    }
    const std::vector<SceneReference> scenes =
        m_multiOverrideList->GetScenes(stageIndex, m_loopedLevelbuffer);
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (i > 0) LoadScene(stageIndex, m_inbetweenScene);
        LoadScene(stageIndex, scenes[i]);
        ++m_stageSizes[stageIndex];
    }
}

// Returns the pieces of one tier, or null after logging when the tier is out of range or empty;
// callers skip that slot and go on. The pointer refers to the list asset itself, and
// m_multiDifficultyList must be set before the call.
const std::vector<SceneReference>* SceneHandler::Tier(int tier) const {
    const auto& tiers = m_multiDifficultyList->levels;
    if (tier < 0 || tier >= static_cast<int>(tiers.size()) ||
        tiers[static_cast<size_t>(tier)].scenes.empty()) {
        engine::Debug::LogError(
            fmt::format("SceneHandler.LoadStage: difficulty tier {} has no pieces", tier));
        return nullptr;
    }
    return &tiers[static_cast<size_t>(tier)].scenes;
}

void SceneHandler::LoadDifficultyScaled(int stageIndex) {
    if (!m_multiDifficultyList || !m_difficultyData || m_difficultyData->levels.empty()) {
        engine::Debug::LogError("SceneHandler.LoadStage: no difficulty list or difficulty data");
        return;
    }
    // The seed depends only on the stage and the fudge, so a stage draws the same pieces each time
    // while the lists stay the same. Stage 7 with a fudge of 100 seeds with 107.
    engine::Random::InitState(static_cast<uint32_t>(stageIndex + m_randomSeedFudge));
    const int last = static_cast<int>(m_difficultyData->levels.size()) - 1;
    // Stages past the end of the data stay on its last row: with 20 rows, stage 35 uses row 19.
    const auto& tiers =
        m_difficultyData->levels[static_cast<size_t>(std::clamp(stageIndex, 0, last))].difficulties;
    for (int t : tiers) {
        const std::vector<SceneReference>* pieces = Tier(t);
        if (!pieces) continue;
        // The upper bound is exclusive, so the draw is a valid index; Tier has already ruled out
        // an empty pool, for which there would be none.
        LoadScene(stageIndex,
                  (*pieces)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pieces->size())))]);
    }
}

void SceneHandler::LoadAutoScaled(int stageIndex) {
    if (!m_multiDifficultyList || m_multiDifficultyList->levels.empty()) {
        engine::Debug::LogError("SceneHandler.LoadStage: no difficulty list");
        return;
    }
    m_difficultyArray.assign(static_cast<size_t>(GetLevelSize(stageIndex)), 0);
    for (int& e : m_difficultyArray) e = std::max(engine::Random::Range(-2, 1), 0);
    engine::Random::InitState(static_cast<uint32_t>(stageIndex + m_randomSeedFudge));
    const int lastTier = static_cast<int>(m_multiDifficultyList->levels.size()) - 1;
    for (size_t i = 0; i < m_difficultyArray.size(); ++i) {
        // The cap keeps the tier inside the list however few tiers it has.
        const std::vector<SceneReference>* pieces = Tier(std::min(m_difficultyArray[i], lastTier));
        if (!pieces) continue;
        // Drawn over the whole tier, its last piece included.
        const SceneReference& piece =
            (*pieces)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pieces->size())))];
        if (i > 0) LoadScene(stageIndex, m_inbetweenScene);
        LoadScene(stageIndex, piece);
        ++m_stageSizes[stageIndex];
    }
}

// Loads a single scene under the given stage number without the start, in-between or final scenes.
void SceneHandler::LoadSceneByName(int scenarioIndex, const std::string& sceneName, Callback sceneLoaded,
                                   bool resetPosition, bool keepSamePos) {
    m_currentLoadingStage = scenarioIndex;
    // keepSamePos takes precedence over resetPosition. It puts the next root where the last stage
    // began, so a replacement scene can stand in the same place; m_lastStageStartPosition stays
    // unchanged and the call can be repeated.
    if (keepSamePos) {
        m_nextRootPosition = m_lastStageStartPosition;
    } else if (resetPosition) {
        m_nextRootPosition = engine::Vector3::zero();
        m_lastStageStartPosition = engine::Vector3::zero();
    } else {
        m_lastStageStartPosition = m_nextRootPosition;
    }
    LoadScene(scenarioIndex, SceneReference{sceneName});
    StartCoroutine(CallNextFrame(std::move(sceneLoaded)));
}

// Resolves the client id to a scene name and passes it on to LoadSceneByName. Both early returns
// log a warning and leave without calling sceneLoaded, so callers must not count on the callback
// for an unknown id.
void SceneHandler::LoadStageByClientID(int scenarioIndex, const std::string& clientID, Callback sceneLoaded,
                                       bool resetPosition, bool keepSamePos) {
    if (m_loader != LoadType::SIMPLE_SCENE || !m_simple) {
        engine::Debug::LogWarning("LoadSceneByClientID currently only works with SIMPLE_SCENE");
        return;
    }
    const std::string name = m_simple->GetSceneNameFromClientID(clientID);
    if (name.empty()) {
        engine::Debug::LogWarning(fmt::format("No stage could be found with clientID of:{}", clientID));
        return;
    }
    LoadSceneByName(scenarioIndex, name, std::move(sceneLoaded), resetPosition, keepSamePos);
}

void SceneHandler::LoadScene(int stage, const SceneReference& scene) {
    // Start, in-between and final scenes are optional: a reference that does not exist is passed
    // over without a record.
    if (!scene.Exists()) return;
    m_loadedSceneNames[stage].push_back(scene.GetName());
    // Recorded before the load is requested, so OnSceneLoaded finds the entry however soon the
    // event comes.
    m_pendingLoads.emplace_back(stage, scene.GetName());
    engine::SceneManager::LoadSceneAsync(scene.GetName(), engine::LoadSceneMode::Additive);
}

void SceneHandler::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode) {
    if (!scene || mode != engine::LoadSceneMode::Additive) return;
    // Loads come in in the order they were asked for; the first pending one of that name is it.
    for (auto it = m_pendingLoads.begin(); it != m_pendingLoads.end(); ++it) {
        // If stages 3 and 4 both asked for the same scene, the first event goes to stage 3 and the
        // second to stage 4. Additive scenes that were not requested here match nothing and are
        // ignored.
        if (it->second != scene->name()) continue;
        // The handle tells apart two loaded copies of one scene, which share a name.
        m_loadedSceneHandles[it->first].push_back(scene->handle());
        m_pendingLoads.erase(it);
        return;
    }
}

// Files the root under the stage requested last, so the roots of a stage have to register before
// the next stage is requested.
void SceneHandler::RegisterRoot(SceneRoot* newSceneRoot) {
    if (!newSceneRoot) return;
    m_nextRootForward = newSceneRoot->EndPointForward().normalized();
    // The next piece starts at this one's end point plus the offset: a root at z 40 with an end
    // point of 25 and an offset of 2 gives 67. Roots must therefore register in the order in which
    // they follow each other.
    m_nextRootPosition =
        newSceneRoot->transform()->position() + newSceneRoot->EndPoint() + m_sceneStartOffset;
    m_loadedSceneRoots[m_currentLoadingStage].push_back(newSceneRoot);
}

// Waits a single frame, whatever the state of m_pendingLoads, and accepts an empty callback.
engine::Routine SceneHandler::CallNextFrame(Callback callback) {
    co_await engine::NextFrame{};
    if (callback) callback();
}

void SceneHandler::UnloadStage(int index, Callback callback) {
    StartCoroutine(Unload(index, std::move(callback)));
}

void SceneHandler::UnloadAll(Callback callback) {
    StartCoroutine(Unload(-1, std::move(callback)));
}

// An index of -1 stands for all stages, which is how UnloadAll calls it. The records are dropped
// before the wait, so the callback already finds the stage gone and may load it again.
// m_stageSizes is left alone.
engine::Routine SceneHandler::Unload(int index, Callback callback) {
    if (index == -1) {
        std::vector<int> stages;
        for (const auto& [stage, names] : m_loadedSceneNames)
            if (!names.empty()) stages.push_back(stage);
        for (int stage : stages) UnloadOne(stage);
        m_loadedSceneNames.clear();
        m_loadedSceneRoots.clear();
        m_loadedSceneHandles.clear();
    } else {
        UnloadOne(index);
        m_loadedSceneNames.erase(index);
        m_loadedSceneRoots.erase(index);
        m_loadedSceneHandles.erase(index);
    }
    co_await engine::NextFrame{};
    if (callback) callback();
}

// Destroys the stage's roots, then unloads its scenes by handle. Roots that have been destroyed
// elsewhere come back null from their Ref and are skipped.
void SceneHandler::UnloadOne(int index) {
    // A stage without roots is unloaded too, or its scenes would stay for the rest of the run.
    if (auto roots = m_loadedSceneRoots.find(index); roots != m_loadedSceneRoots.end())
        for (const engine::Ref<SceneRoot>& root : roots->second)
            if (SceneRoot* r = root.Get()) engine::Object::Destroy(r->gameObject());
    const auto handles = m_loadedSceneHandles.find(index);
    if (handles == m_loadedSceneHandles.end()) return;
    // Looking each handle up among the loaded scenes avoids keeping scene pointers; a handle whose
    // scene is already gone matches nothing.
    for (int handle : handles->second)
        for (engine::Scene* scene : engine::SceneManager::AllLoadedScenes())
            if (scene->handle() == handle) engine::SceneManager::UnloadSceneAsync(scene);
}

// The difficulty modes return an empty id, even for stages that come from the override list.
std::string SceneHandler::GetStageClientId(int stageIndex) const {
    if (m_loader == LoadType::SIMPLE_SCENE)
        return m_simple ? m_simple->GetClientId(stageIndex, m_loopedLevelbuffer) : "";
    if (m_loader == LoadType::MULTI_SCENE)
        return m_multiOverrideList ? m_multiOverrideList->GetClientId(stageIndex, m_loopedLevelbuffer) : "";
    return {};
}

// Destroyed roots are left out, so the result can be shorter than the number registered.
std::vector<SceneRoot*> SceneHandler::GetAllRootsForStage(int stageIndex) const {
    std::vector<SceneRoot*> roots;
    const auto found = m_loadedSceneRoots.find(stageIndex);
    if (found == m_loadedSceneRoots.end()) {
        engine::Debug::LogError(
            fmt::format("SceneHandler.GetAllRootsForStage: stage {} is not loaded", stageIndex));
        return roots;
    }
    for (const engine::Ref<SceneRoot>& root : found->second)
        if (SceneRoot* r = root.Get()) roots.push_back(r);
    return roots;
}

// Only LoadStage creates the entry, and unloading keeps it, so the size can still be read after
// the stage is gone.
int SceneHandler::GetScenarioSize(int index) const {
    const auto found = m_stageSizes.find(index);
    if (found == m_stageSizes.end()) {
        engine::Debug::LogError(fmt::format("SceneHandler.GetScenarioSize: stage {} was never built", index));
        return 0;
    }
    return found->second;
}

// Returns a copy of the requested names in order, start, in-between and final scenes included,
// whether or not they have finished loading. An unknown stage gives an empty list without an
// error.
std::vector<std::string> SceneHandler::LoadedSceneNames(int stageIndex) const {
    const auto found = m_loadedSceneNames.find(stageIndex);
    return found == m_loadedSceneNames.end() ? std::vector<std::string>{} : found->second;
}

}  // namespace TSGameplay
