// Stages built from additively loaded pieces, through a scene loader that makes each piece in code.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "gameplay/levels/LoopedLevel.h"
#include "gameplay/levels/SceneHandler.h"
#include "gameplay/levels/SceneRoot.h"
#include "gameplay/levels/SimplePaletteManager.h"

namespace {

using engine::Vector3;
using TSGameplay::SceneHandler;
using TSGameplay::SceneReference;
using TSGameplay::SceneRoot;
using LoadType = TSGameplay::SceneHandler::LoadType;

// The points are relative to the piece's root object. endForward is the direction in which one
// leaves the piece, +z unless given, and without hasRoot the object is built with no SceneRoot at
// all.
struct Piece {
    Vector3 start, end, endForward{0, 0, 1};
    bool hasRoot = true;
};

// Pieces by name: each a root object carrying a SceneRoot with these points.
const std::map<std::string, Piece>& Pieces() {
    // Straight is the one piece whose start is not at its root: it lies 5 behind. Placing a root
    // where the last piece ended would therefore be wrong for it; to start at z 2, its root has to
    // stand at z 7.
    static const std::map<std::string, Piece> pieces = {
        {"Start", {{0, 0, 0}, {0, 0, 2}}},        {"Gap", {{0, 0, 0}, {0, 0, 1}}},
        {"Finish", {{0, 0, 0}, {0, 0, 3}}},       {"Straight", {{0, 0, -5}, {0, 0, 5}}},
        {"Long", {{0, 0, 0}, {0, 0, 20}}},        {"Bend", {{0, 0, 0}, {5, 0, 5}, {1, 0, 0}}},
        {"Easy1", {{0, 0, 0}, {0, 0, 10}}},       {"Easy2", {{0, 0, 0}, {0, 0, 11}}},
        {"Hard1", {{0, 0, 0}, {0, 0, 12}}},       {"Hard2", {{0, 0, 0}, {0, 0, 13}}},
        {"Rootless", {{}, {}, {0, 0, 1}, false}},
    };
    return pieces;
}

// Runs a call from its next Update, as game code asks for stages.
class InFrame : public engine::Behaviour {
public:
    std::function<void()> call;

protected:
    void Update() override {
        // The call is taken out before it runs, so it runs once, and a call that stores a new one
        // here does not have it wiped afterwards.
        if (call) std::exchange(call, nullptr)();
    }
};

// Owns the lists that the handlers read through raw pointers, so they have to outlive the frames
// in which a handler uses them.
class SceneHandlerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A static reset, done before and after each test, so that a handler from one test does
        // not influence the next.
        SceneHandler::ResetForTests();
        // Takes two functions: the first fills an empty scene with the named piece and returns
        // false for an unknown name, the second only answers whether such a piece exists.
        engine::SceneManager::SetSceneLoader(
            [](engine::Scene& scene, const std::string& name) {
                const auto found = Pieces().find(name);
                if (found == Pieces().end()) return false;
                // Made outside the current scene, since it belongs to the scene being loaded,
                // which takes ownership through AddRoot.
                auto root = engine::GameObject::CreateDetached(name);
                if (found->second.hasRoot) {
                    auto* r = root->AddComponent<SceneRoot>();
                    r->SetStartPoint(found->second.start);
                    r->SetEndPoint(found->second.end);
                    r->SetEndPointForward(found->second.endForward);
                }
                scene.AddRoot(std::move(root));
                return true;
            },
            [](const std::string& name) { return Pieces().count(name) > 0; });
        // Some tests provoke messages on purpose; they are caught by the listener instead of
        // cluttering the output.
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        // The listener writes into this fixture's m_log, so it has to be gone before the fixture
        // is.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        // The loader is taken away only after the engine has been torn down, so it is in place for
        // as long as scenes may still be in use.
        engine::SceneManager::SetSceneLoader(nullptr);
        SceneHandler::ResetForTests();
    }

    // A handler with these lists, initialised after its settings were given, as content does.
    SceneHandler* Handler(LoadType loader, const std::vector<std::vector<std::string>>& stages,
                          int buffer = 1, Vector3 offset = {}) {
        engine::GameObject* o = engine::GameObject::Create("SceneHandler");
        o->SetActive(false);
        auto* h = o->AddComponent<SceneHandler>();
        h->m_loader = loader;
        h->m_loopedLevelbuffer = buffer;
        h->m_sceneStartOffset = offset;
        if (loader == LoadType::SIMPLE_SCENE) {
            m_simple = std::make_unique<TSGameplay::SimpleSceneListData>();
            // A simple list has one scene per level, so only the first name of each stage counts
            // here.
            for (size_t i = 0; i < stages.size(); ++i)
                m_simple->levels.push_back({"level" + std::to_string(i), SceneReference{stages[i][0]}});
            // The handler only borrows the list. A second Handler call of the same kind in one
            // test would replace the list and leave the first handler pointing at freed memory, so
            // make one of each kind per test.
            h->m_simple = m_simple.get();
        } else {
            m_override = std::make_unique<TSGameplay::MultiSceneListData>();
            for (size_t i = 0; i < stages.size(); ++i) {
                TSGameplay::MultiSceneListData::SceneData entry{"level" + std::to_string(i), {}};
                for (const std::string& name : stages[i]) entry.scenes.push_back({name});
                m_override->levels.push_back(entry);
            }
            h->m_multiOverrideList = m_override.get();
        }
        o->SetActive(true);
        return h;
    }
    // The root of the loaded piece of that name (the last one loaded when there are several).
    static engine::GameObject* RootOf(const std::string& name) {
        // Overwritten at every match, which makes the last one loaded win; stays null when no such
        // piece is loaded.
        engine::GameObject* found = nullptr;
        for (engine::Scene* scene : engine::SceneManager::AllLoadedScenes())
            if (scene->name() == name)
                for (engine::GameObject* root : scene->GetRootGameObjects()) found = root;
        return found;
    }
    // The piece's start in world space, by adding its root's position. The root's rotation is left
    // out, so for a turned piece this holds only when its start lies at the root. A piece that is
    // not loaded gives a far-off point, so a comparison fails instead of crashing; one without a
    // SceneRoot must not be asked for.
    static Vector3 StartOf(const std::string& name) {
        engine::GameObject* root = RootOf(name);
        return root ? root->transform()->position() + root->GetComponent<SceneRoot>()->StartPoint()
                    : Vector3{-999, -999, -999};
    }
    static int LoadedCopies(const std::string& name) {
        int n = 0;
        for (engine::Scene* scene : engine::SceneManager::AllLoadedScenes()) n += scene->name() == name;
        return n;
    }

    std::unique_ptr<TSGameplay::SimpleSceneListData> m_simple;
    std::unique_ptr<TSGameplay::MultiSceneListData> m_override;
    std::unique_ptr<TSGameplay::MultiSceneListData> m_tiers;
    std::unique_ptr<TSGameplay::StageDifficultyData> m_difficulty;
    std::vector<std::string> m_log;
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            // Plain log lines are dropped, so the size of m_log counts only warnings and worse.
            if (type != engine::LogType::Log) m_log.push_back(message);
        }};
};

// Within the list the stage is its own index. Past it, the last buffer entries repeat: stage 12 of
// 10 with a buffer of 3 is 2 past the end, so it takes the third of the entries 7, 8 and 9. An
// empty list or a negative stage gives -1.
TEST(LoopedLevelTest, PastTheEndTheTailRepeatsInOrder) {
    struct Row {
        int stage, length, buffer, want;
    };
    const Row rows[] = {
        {9, 10, 3, 9},
        {10, 10, 3, 7},
        {12, 10, 3, 9},
        {13, 10, 3, 7},
        {11, 10, 10, 1},
        {25, 10, 1, 9},
        {12, 10, 0, 9},  // a buffer of 0 repeats the last entry, no
                         // division by zero
        {3, 0, 1, -1},
        {-1, 10, 3, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TSGameplay::LoopedLevelIndex(r.stage, r.length, r.buffer), r.want)
            << "stage " << r.stage << " of " << r.length << ", buffer " << r.buffer;
}

TEST_F(SceneHandlerTest, InitCutsTheBufferToTheListLength) {
    std::vector<std::vector<std::string>> twenty(20, {"Straight"});
    // The first entry alone differs, so its name shows that the loop went back to index 0.
    twenty[0] = {"Long"};
    SceneHandler* h = Handler(LoadType::SIMPLE_SCENE, twenty, 50);
    EXPECT_EQ(h->m_loopedLevelbuffer, 20);
    // With the buffer cut to 20 the whole list is the repeating tail, and stage 20, the first one
    // past it, starts again at level0.
    EXPECT_EQ(h->GetStageClientId(20), "level0");
    h->LoadStage(20);
    Frame();
    EXPECT_EQ(h->LoadedSceneNames(20), std::vector<std::string>{"Long"});
}

TEST_F(SceneHandlerTest, AStageChainsItsPiecesEndToStartWithTheOptionalScenes) {
    SceneHandler* h = Handler(LoadType::MULTI_SCENE, {{"Straight", "Long"}});
    h->m_startScene = {"Start"};
    h->m_inbetweenScene = {"Gap"};
    h->m_finalScene = {"Finish"};
    int loaded = 0;
    size_t rootsWhenCalledBack = 0;
    // Stage loading is asked for from inside an Update, so the callback's one-frame wait is
    // measured from there. The lambdas capture locals by reference, which is fine as both frames
    // run before the test returns.
    engine::GameObject::Create("Game")->AddComponent<InFrame>()->call = [&] {
        h->LoadStage(0, [&] {
            ++loaded;
            rootsWhenCalledBack = h->GetAllRootsForStage(0).size();
        });
    };
    Frame();
    EXPECT_EQ(h->LoadedSceneNames(0),
              (std::vector<std::string>{"Start", "Straight", "Gap", "Long", "Finish"}));
    EXPECT_EQ(loaded, 0) << "the callback waits a frame";
    Frame();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(rootsWhenCalledBack, 5u) << "every piece came in before the callback";
    EXPECT_EQ(h->GetScenarioSize(0), 2) << "only the stage's own pieces count";
    EXPECT_EQ(h->GetAllRootsForStage(0).size(), 5u);
    // Start 0..2, Straight 2..12, Gap 12..13, Long 13..33, Finish 33..36.
    EXPECT_EQ(StartOf("Straight"), Vector3(0, 0, 2));
    EXPECT_EQ(StartOf("Gap"), Vector3(0, 0, 12));
    EXPECT_EQ(StartOf("Long"), Vector3(0, 0, 13));
    EXPECT_EQ(StartOf("Finish"), Vector3(0, 0, 33));
    // The chain ends where the last piece does, at 33 + 3.
    EXPECT_EQ(h->PositionForNextRoot(), Vector3(0, 0, 36));
}

TEST_F(SceneHandlerTest, ConsecutiveStagesAddTheStartOffsetTwiceBetweenThem) {
    const Vector3 offset{0, 1, 0};
    SceneHandler* h = Handler(LoadType::MULTI_SCENE, {{"Long"}, {"Straight"}}, 1, offset);
    h->LoadStage(0);
    Frames(2);
    // Taken before the next stage is loaded: the first stage's exit is the point from which both
    // offsets are counted.
    const Vector3 end =
        RootOf("Long")->transform()->position() + RootOf("Long")->GetComponent<SceneRoot>()->EndPoint();
    h->LoadStage(1);
    Frames(2);
    // The offset is added once to reach the place where the stage begins and once more before its
    // first piece, so with y 1 the piece starts 2 higher than the last exit.
    EXPECT_EQ(StartOf("Straight"), end + offset * 2.0f);
    EXPECT_EQ(h->LastStageStartlPosition(), end + offset);

    // A scene in place of the last stage: its start exactly where that stage began, no offset.
    h->LoadSceneByName(2, "Easy1", nullptr, false, true);
    Frames(2);
    // Loading by name does not need an entry in the list: this one has two stages, and index 2 is
    // past it.
    EXPECT_EQ(StartOf("Easy1"), h->LastStageStartlPosition());
}

TEST_F(SceneHandlerTest, WithOrientationAPieceTurnsToThePreviousExit) {
    SceneHandler* h = Handler(LoadType::MULTI_SCENE, {{"Bend", "Long"}});
    // Bend leaves at (5, 0, 5) facing +x while Long is built along +z, so Long has to turn a
    // quarter about y to go on from it.
    h->m_useOrientation = true;
    h->LoadStage(0);
    Frames(2);
    const Vector3 forward = RootOf("Long")->transform()->forward();
    EXPECT_NEAR(forward.x, 1, 1e-5f);
    EXPECT_NEAR(forward.z, 0, 1e-5f);
    EXPECT_EQ(StartOf("Long"), Vector3(5, 0, 5));
}

TEST_F(SceneHandlerTest, DifficultyScaledStagesAreTheSameForTheSameIndex) {
    SceneHandler* h = Handler(LoadType::MULTI_SCENE_DIFFICULTY_SCALE, {{"Long"}});
    m_tiers = std::make_unique<TSGameplay::MultiSceneListData>();
    m_tiers->levels = {{"easy", {{"Easy1"}, {"Easy2"}}}, {"hard", {{"Hard1"}, {"Hard2"}}}};
    m_difficulty = std::make_unique<TSGameplay::StageDifficultyData>();
    // Each row lists the tiers to draw from, one piece per number: row 1 gives a piece from tier 0
    // and two from tier 1. A stage past the last row uses the last row.
    m_difficulty->levels = {{{0}}, {{0, 1, 1}}};
    // These are set on a handler that is already awake; it is enough that they are there before a
    // stage is loaded.
    h->m_multiDifficultyList = m_tiers.get();
    h->m_difficultyData = m_difficulty.get();

    h->LoadStage(0);
    EXPECT_EQ(h->LoadedSceneNames(0), std::vector<std::string>{"Long"}) << "authored stages stay as authored";
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        h->LoadStage(7);
        runs.push_back(h->LoadedSceneNames(7));
        Frames(2);
        // Unloaded and given frames to finish, so that the second run draws its pieces afresh and
        // does not find the first run's names.
        h->UnloadStage(7);
        Frames(2);
    }
    ASSERT_EQ(runs[0].size(), 3u) << "stage 7 takes the last difficulty row: easy, hard, hard";
    EXPECT_EQ(runs[0], runs[1]);
    // Searching backwards from position 0 can match only at the start of the name, so 0 means that
    // the name begins with the tier's word.
    EXPECT_EQ(runs[0][0].rfind("Easy", 0), 0u);
    EXPECT_EQ(runs[0][2].rfind("Hard", 0), 0u);
}

TEST_F(SceneHandlerTest, AutoScaledStagesDrawFromTheWholeTier) {
    SceneHandler* h = Handler(LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE, {{"Long"}});
    m_tiers = std::make_unique<TSGameplay::MultiSceneListData>();
    m_tiers->levels = {{"easy", {{"Easy1"}, {"Easy2"}}}};
    h->m_multiDifficultyList = m_tiers.get();
    std::map<std::string, int> seen;
    // Stage 0 is authored, so the scaled ones begin at 1. The draw depends on the stage, and forty
    // of them are plenty for both pieces to turn up.
    for (int stage = 1; stage < 41; ++stage) {
        h->LoadStage(stage);
        for (const std::string& name : h->LoadedSceneNames(stage)) ++seen[name];
        EXPECT_EQ(h->GetScenarioSize(stage), 1);
        Frames(2);
        h->UnloadStage(stage);
        Frames(2);
    }
    EXPECT_GT(seen["Easy1"], 0);
    EXPECT_GT(seen["Easy2"], 0) << "the tier's last piece is drawn too";
}

TEST_F(SceneHandlerTest, UnloadingAStageTakesItsOwnCopiesOnly) {
    SceneHandler* h = Handler(LoadType::MULTI_SCENE, {{"Straight"}, {"Straight"}, {"Rootless"}});
    h->LoadStage(0);
    Frames(2);
    h->LoadStage(1);
    Frames(2);
    h->LoadStage(2);
    Frames(2);
    ASSERT_EQ(LoadedCopies("Straight"), 2);
    // Remembered as an object and not by name, since both stages use Straight and only the address
    // tells whose copy survived.
    const engine::GameObject* second = h->GetAllRootsForStage(1).front()->gameObject();
    int done = 0;
    h->UnloadStage(0, [&] { ++done; });
    Frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(LoadedCopies("Straight"), 1);
    EXPECT_EQ(RootOf("Straight"), second) << "the later stage's copy stays";
    // This stage has no SceneRoot to lead to its scene, so unloading has to go by the scenes it
    // loaded.
    h->UnloadStage(2);
    Frames(2);
    EXPECT_EQ(LoadedCopies("Rootless"), 0) << "a stage without roots is unloaded too";

    h->UnloadAll([&] { ++done; });
    Frames(2);
    EXPECT_EQ(LoadedCopies("Straight"), 0);
    EXPECT_EQ(done, 2);
    h->UnloadAll([&] { ++done; });
    EXPECT_EQ(done, 2) << "with nothing loaded the callback still waits for the next frame";
    Frame();
    EXPECT_EQ(done, 3);
}

TEST_F(SceneHandlerTest, ClientIdLoadsNeedTheSimpleListAndAKnownId) {
    SceneHandler* h = Handler(LoadType::SIMPLE_SCENE, {{"Long"}, {"Straight"}});
    // The id picks the list entry and the index only says under which stage it is kept: entry 1 is
    // loaded as stage 0.
    h->LoadStageByClientID(0, "level1");
    EXPECT_EQ(h->LoadedSceneNames(0), std::vector<std::string>{"Straight"});
    h->LoadStageByClientID(1, "level9");
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0], "No stage could be found with clientID of:level9");
    // Changing the kind on the living handler is enough: the id exists, but the load is refused
    // for the list type before anything is loaded.
    h->m_loader = LoadType::MULTI_SCENE;
    h->LoadStageByClientID(1, "level1");
    EXPECT_EQ(m_log.back(), "LoadSceneByClientID currently only works with SIMPLE_SCENE");
    EXPECT_TRUE(h->LoadedSceneNames(1).empty());
}

TEST_F(SceneHandlerTest, PalettesRepeatInOrderAcrossLevels) {
    auto* manager = engine::GameObject::Create("Palettes")->AddComponent<TSGameplay::SimplePaletteManager>();
    std::vector<std::unique_ptr<TSGameplay::SimplePaletteScriptable>> palettes;
    // The manager keeps raw pointers, so the vector above owns the palettes and must stay alive
    // while they are compared.
    for (int i = 0; i < 3; ++i) {
        palettes.push_back(std::make_unique<TSGameplay::SimplePaletteScriptable>());
        manager->m_palettes.push_back(palettes.back().get());
    }
    EXPECT_EQ(manager->GetPaletteForLevel(0), palettes[0].get());
    // Level 4 of three palettes is 4 % 3 = 1, and level 3 starts over at 0.
    EXPECT_EQ(manager->GetPaletteForLevel(4), palettes[1].get());
    EXPECT_EQ(manager->GetPaletteForLevel(3), palettes[0].get());
    EXPECT_EQ(manager->GetPaletteForLevel(-1), nullptr);
    manager->m_palettes.clear();
    EXPECT_EQ(manager->GetPaletteForLevel(0), nullptr);
    // The negative level and the empty list each gave null with one message; the ordinary look-ups
    // gave none.
    EXPECT_EQ(m_log.size(), 2u);
}

}  // namespace
