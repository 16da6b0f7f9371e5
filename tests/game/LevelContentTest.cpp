// Every authored level as the game ships it: it loads cleanly, and each obstacle has a slow-down
// trigger ahead of it, inside the stretch since the one before, and the level ends in a finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "game/GameTypes.h"
#include "game/ShrinkableMesh.h"
#include "game/ShrinkableScale.h"
#include "game/TestSingletons.h"
#include "gameplay/levels/SceneRoot.h"
#include "gameplay/levels/SimpleSceneListData.h"

namespace {

class LevelContentTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Tags and layers come from the project.
        ASSERT_TRUE(
            engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 540, 960);
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        RegisterGameTypes();
        engine::ContentLoader::InstallSceneLoader();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_capture);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_capture);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        ResetGameSingletons();
        engine::Application::ResetForTests();
        engine::ProjectSettings::ResetToDefaults();
    }

    // Every object under the scene's roots.
    static std::vector<engine::GameObject*> Objects(engine::Scene* scene) {
        std::vector<engine::GameObject*> all;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>())
                all.push_back(t->gameObject());
        return all;
    }
    static bool IsTrigger(engine::GameObject* o) {
        auto* c = o->GetComponent<engine::Collider>();
        return c && c->isTrigger();
    }

    std::vector<std::string> m_errors;
    engine::Delegate<engine::Debug::LogMessageHandler> m_capture =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) m_errors.push_back(m);
        };
};

TEST_F(LevelContentTest, EveryAuthoredLevelLoadsWithItsTriggersBeforeEachObstacleAndAFinish) {
    const auto* list = engine::Resources::Load<TSGameplay::SimpleSceneListData>("Levels/LevelList");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->levels.size(), 8u);
    size_t previousCount = 0;
    std::set<std::string> ids;
    for (const auto& entry : list->levels) {
        const std::string name = entry.scene.GetName();
        SCOPED_TRACE(name);
        EXPECT_TRUE(ids.insert(entry.clientId).second) << "client ids are unique";
        m_errors.clear();
        ASSERT_TRUE(engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive))
            << (m_errors.empty() ? "" : m_errors.front());
        Frame();
        engine::Scene* scene = engine::SceneManager::GetSceneByName(name);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();

        const std::vector<engine::GameObject*> objects = Objects(scene);
        int roots = 0, splines = 0;
        std::vector<float> obstacles, grants;
        bool mesh = false, scale = false;
        float finish = -1e9f, arch = -1e9f;
        for (engine::GameObject* o : objects) {
            const float z = o->transform()->position().z;
            if (o->GetComponent<TSGameplay::SceneRoot>()) ++roots;
            if (o->GetComponent<engine::TrackSpline>()) ++splines;
            if (o->GetComponent<ShrinkableMesh>()) mesh = true, obstacles.push_back(z);
            if (o->GetComponent<ShrinkableScale>()) scale = true, obstacles.push_back(z);
            if (o->CompareTag("EnableShrink") && IsTrigger(o)) grants.push_back(z);
            if (o->CompareTag("Finish") && IsTrigger(o)) finish = z;
            if (o->name == "Arch") arch = z;
        }
        EXPECT_EQ(roots, 1);
        EXPECT_EQ(splines, 1);
        ASSERT_FALSE(obstacles.empty());
        EXPECT_GE(obstacles.size(), previousCount) << "no level has fewer obstacles than the one before";
        previousCount = obstacles.size();
        if (&entry != &list->levels.front()) {
            EXPECT_TRUE(mesh && scale) << "both kinds of obstacle";
        }
        std::sort(obstacles.begin(), obstacles.end());
        float since = -1e9f;
        for (float z : obstacles) {
            const bool granted =
                std::any_of(grants.begin(), grants.end(), [&](float g) { return g > since && g < z; });
            EXPECT_TRUE(granted) << "a slow-down trigger before the obstacle at z " << z;
            since = z;
        }
        EXPECT_GT(finish, obstacles.back()) << "the finish comes after the last obstacle";
        EXPECT_FLOAT_EQ(arch, finish) << "the arch stands at the finish";

        ASSERT_NE(engine::SceneManager::UnloadSceneAsync(scene), nullptr);
        Frames(2);
    }
}

}  // namespace
