/*
 * Checks where a SceneSingleton's Instance() gets its object: from a component already placed,
 * from one that a running scene load has not woken yet, or from a new object made on demand. It
 * also checks that a later second component removes itself and that nothing new is made once the
 * application quits. Keeper counts its callbacks in static fields, so the counts take in each
 * Keeper of a test, including one that is already destroyed. Since the singletons, the application
 * state and the scene loader are static, the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"

namespace spine_test {

// The counts are shared by all Keepers in a test, so a callback that wrongly ran on a second
// component would push them past what the first one accounts for.
struct Calls {
    int init = 0;
    int awake = 0;
    int enable = 0;
    int update = 0;
    int destroy = 0;
    // Copied inside Init, because a read after Instance() returns could not tell whether the flag
    // was already set at that moment.
    bool temporaryAtInit = false;
};

class Keeper : public TSCore::SceneSingleton<Keeper> {
public:
    static inline Calls calls;
    // A mark the tests set on the first instance, to see that the same object with its state is
    // still there later.
    int value = 0;

protected:
    void Init() override {
        ++calls.init;
        calls.temporaryAtInit = isTemporaryInstance();
    }
    void Awake() override { ++calls.awake; }
    void OnEnable() override { ++calls.enable; }
    void Update() override { ++calls.update; }
    void OnDestroy() override { ++calls.destroy; }
};

// A second singleton class, so that the quit test can have one class with an instance from before
// the quit and one without.
class Other : public TSCore::SceneSingleton<Other> {
protected:
    void Init() override {}
};

// Asks for the singleton from its own Awake, as managers do of one another during a scene load.
class Asker : public engine::Behaviour {
public:
    // Static, so that the test can read the answer after the load without having to find the
    // component.
    static inline Keeper* answer = nullptr;

protected:
    void Awake() override { answer = Keeper::Instance(); }
};

// Placed in the root after Keeper's, to show whether the load still reaches the roots that follow.
class WakeProbe : public engine::Behaviour {
public:
    static inline int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

}  // namespace spine_test

namespace {

using engine::GameObject;
using engine::SceneManager;
using spine_test::Keeper;
namespace fs = std::filesystem;

class SceneSingletonTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The quit test leaves the application quitting, and in that state Instance() creates
        // nothing, so this is cleared both before and after a test.
        engine::Application::ResetForTests();
        Keeper::ResetForTests();
        spine_test::Other::ResetForTests();
        Keeper::calls = {};
        spine_test::Asker::answer = nullptr;
        spine_test::WakeProbe::awakes = 0;
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The loader is static and keeps its own copy of the level; left in place, it would go on
        // building this level for later loads of that name.
        SceneManager::SetSceneLoader(nullptr);
        Keeper::ResetForTests();
        spine_test::Other::ResetForTests();
        engine::Application::ResetForTests();
    }

    // A scene loader that builds the named scene from root objects given as lists of components.
    using Builder = void (*)(GameObject& root);
    // The name and the roots are captured by copy, since the loader runs after this call has
    // returned. The builders run anew on each load, so the same level can be loaded twice and gets
    // new objects each time. Any other scene name is answered with false.
    void SetScene(std::string name, std::vector<std::pair<std::string, Builder>> roots) {
        SceneManager::SetSceneLoader([name, roots](engine::Scene& scene, const std::string& wanted) {
            if (wanted != name) return false;
            for (auto& [rootName, build] : roots) {
                // Components are added while the object is still detached, so the scene receives a
                // root that is already complete.
                auto object = GameObject::CreateDetached(rootName);
                build(*object);
                scene.AddRoot(std::move(object));
            }
            return true;
        });
    }

    static size_t KeeperCount() { return engine::FindObjectsOfType<Keeper>(true).size(); }
};

TEST_F(SceneSingletonTest, ComponentInSceneIsTheInstanceAndInitRunsOnce) {
    GameObject* holder = GameObject::Create("Holder");
    Keeper* placed = holder->AddComponent<Keeper>();

    EXPECT_EQ(Keeper::Instance(), placed);
    EXPECT_FALSE(placed->isTemporaryInstance());
    // The whole holder object ends up in the persistent scene along with the component, which is
    // what lets it outlive a scene load.
    EXPECT_EQ(holder->scene(), SceneManager::PersistentScene());
    Frames(3);
    EXPECT_EQ(Keeper::Instance(), placed);
    EXPECT_EQ(Keeper::calls.init, 1);
    EXPECT_EQ(Keeper::calls.awake, 1);
    EXPECT_EQ(Keeper::calls.update, 3);
}

// Asker's root comes first, so its Awake calls Instance() while the Keeper in "Holder" has not
// been woken. The answer has to be that sleeping component and not a new one.
TEST_F(SceneSingletonTest, AskedForDuringSceneLoadBeforeItsOwnAwake) {
    SetScene("Level", {{"Asker", [](GameObject& o) { o.AddComponent<spine_test::Asker>(); }},
                       {"Holder", [](GameObject& o) { o.AddComponent<Keeper>(); }},
                       {"After", [](GameObject& o) { o.AddComponent<spine_test::WakeProbe>(); }}});
    ASSERT_TRUE(SceneManager::LoadScene("Level"));

    Keeper* instance = Keeper::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(spine_test::Asker::answer, instance);
    // The name tells the two outcomes apart: an object made on demand would be called
    // "spine_test::Keeper".
    EXPECT_EQ(instance->gameObject()->name, "Holder");
    EXPECT_FALSE(instance->isTemporaryInstance());
    // Its own Awake came later and did not count it as a second instance.
    EXPECT_EQ(Keeper::calls.init, 1);
    // Being found early must not cost the component its own Awake, nor let it run twice.
    EXPECT_EQ(Keeper::calls.awake, 1);
    EXPECT_TRUE(instance->enabled());
    EXPECT_EQ(KeeperCount(), 1u);
    // Moving the holder to the persistent scene did not make the load skip the next root.
    EXPECT_EQ(spine_test::WakeProbe::awakes, 1);
}

// With no Keeper in a scene, the first Instance() makes an object named after the class, namespace
// included, and marks it temporary. Later calls, also through a base type with GetTypedInstance,
// have to return that same object without a second Init.
TEST_F(SceneSingletonTest, CreatedOnDemandWhenNoSceneHasOne) {
    Keeper* created = Keeper::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isTemporaryInstance());
    EXPECT_TRUE(Keeper::calls.temporaryAtInit);  // known before Init runs
    EXPECT_EQ(created->gameObject()->name, "spine_test::Keeper");
    EXPECT_EQ(created->gameObject()->scene(), SceneManager::PersistentScene());
    EXPECT_EQ(Keeper::calls.init, 1);

    EXPECT_EQ(Keeper::Instance(), created);
    Keeper::Instance()->Touch();
    EXPECT_EQ(Keeper::GetTypedInstance<TSCore::BaseBehaviour>(), created);
    EXPECT_EQ(KeeperCount(), 1u);
    EXPECT_EQ(Keeper::calls.init, 1);
}

// The second component is switched off as soon as it is added, but it is gone from its object only
// after frames have run, hence the two rounds of checks.
TEST_F(SceneSingletonTest, SecondComponentDestroysItselfAndTheFirstKeepsItsState) {
    Keeper* first = Keeper::Instance();
    first->value = 42;
    GameObject* copyHolder = GameObject::Create("Copy");
    Keeper* second = copyHolder->AddComponent<Keeper>();

    // At once: it is off, and none of its callbacks ran.
    EXPECT_FALSE(second->enabled());
    EXPECT_FALSE(second->isActiveAndEnabled());
    EXPECT_EQ(Keeper::Instance(), first);
    Frames(2);

    engine::Ref<GameObject> copyRef(copyHolder);
    ASSERT_TRUE(copyRef);  // the object stays
    EXPECT_EQ(copyHolder->GetComponent<Keeper>(), nullptr);
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(first->value, 42);
    EXPECT_EQ(Keeper::calls.init, 1);
    EXPECT_EQ(Keeper::calls.awake, 1);
    EXPECT_EQ(Keeper::calls.enable, 1);
    // Two frames give two updates, both from the first instance; the second adds nothing to any
    // count, not even an OnDestroy.
    EXPECT_EQ(Keeper::calls.update, 2);
    EXPECT_EQ(Keeper::calls.destroy, 0);
}

TEST_F(SceneSingletonTest, SecondComponentInANewlyLoadedSceneDestroysItself) {
    SetScene("Level", {{"Holder", [](GameObject& o) { o.AddComponent<Keeper>(); }},
                       {"After", [](GameObject& o) { o.AddComponent<spine_test::WakeProbe>(); }}});
    ASSERT_TRUE(SceneManager::LoadScene("Level"));
    Keeper* first = Keeper::Instance();
    first->value = 7;
    Frame();

    // The level comes again; the instance from the first load is kept across it.
    ASSERT_TRUE(SceneManager::LoadScene("Level"));
    // Removal of the duplicate is not immediate, so a frame has to pass before the checks below
    // can expect it gone.
    Frame();

    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(Keeper::calls.init, 1);
    EXPECT_EQ(Keeper::calls.awake, 1);
    EXPECT_EQ(KeeperCount(), 1u);
    engine::Scene* level = SceneManager::GetActiveScene();
    // The second load builds "Holder" and "After" anew. The new Holder stays as a root without its
    // Keeper, while the first Holder lives on in the persistent scene and is not counted here.
    ASSERT_EQ(level->rootCount(), 2u);
    EXPECT_EQ(level->roots()[0]->name, "Holder");
    EXPECT_EQ(level->roots()[0]->GetComponent<Keeper>(), nullptr);
    // One wake per load: losing the duplicate Keeper did not stop the load from reaching "After".
    EXPECT_EQ(spine_test::WakeProbe::awakes, 2);
}

TEST_F(SceneSingletonTest, NothingIsCreatedOnceTheApplicationQuits) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("tessel-singleton-" + std::to_string(::getpid()));
    engine::StoredSettings::Open(dir);
    // Has to be made before the quit, because afterwards no singleton is created any more.
    spine_test::Other* existing = spine_test::Other::Instance();

    engine::Application::RunQuit();

    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_EQ(KeeperCount(), 0u);
    // No stray object was left by the refused request. The object of Other does not count, since
    // one made on demand sits in the persistent scene.
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
    // An instance made before the quit still answers, so quit handlers can reach their managers.
    EXPECT_EQ(spine_test::Other::Instance(), existing);
    // The class's own flag holds even when the application's state is cleared.
    engine::Application::ResetForTests();
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_EQ(KeeperCount(), 0u);

    engine::StoredSettings::Close();
    fs::remove_all(dir);
}

class ImageUser : public TSCore::BaseBehaviour {};

// No frame runs between the requests and the checks, so a failure has to be reported from inside
// ImageRequest itself.
TEST_F(SceneSingletonTest, ImageRequestFailsAtOnceAndRemembersItsCancelKey) {
    auto* user = GameObject::Create("User")->AddComponent<ImageUser>();
    std::vector<std::string> failures;
    int images = 0;
    int progress = 0;
    TSCore::BaseBehaviour::ImageCallback onImage = [&images](engine::Texture2D*) { ++images; };
    TSCore::BaseBehaviour::ImageFailedCallback onFailed = [&failures](const std::string& e) {
        failures.push_back(e);
    };
    TSCore::BaseBehaviour::ImageProgressCallback onProgress = [&progress](float) { ++progress; };

    user->ImageRequest("https://example.invalid/a.png", onImage, onFailed, onProgress);
    user->ImageRequest("https://example.invalid/b.png", onImage, onFailed, onProgress, "avatar", 5.0f);
    // With no failure callback the request must fail silently, which is why three requests leave
    // two messages.
    user->ImageRequest("https://example.invalid/c.png", onImage, nullptr, onProgress, "avatar");

    EXPECT_EQ(failures, (std::vector<std::string>{"web image requests are not available",
                                                  "web image requests are not available"}));
    EXPECT_EQ(images, 0);
    EXPECT_EQ(progress, 0);
    // The first request named no key and is remembered as "default_url"; the other two share
    // "avatar", which is listed once.
    EXPECT_EQ(user->ImageRequestKeys(), (std::vector<std::string>{"default_url", "avatar"}));
}

}  // namespace
