// Orders that game code reaches in a hurry: destroying, deactivating, moving and loading from inside
// the callbacks of the very thing being destroyed, deactivated or loaded.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;
using engine::Object;
using engine::Ref;
using Log = std::vector<std::string>;

// Global rather than a member, because entries must outlive the components that write them.
Log g_log;

// Logs "<object>.<callback>" and runs the hook given for that callback, if any.
class Hooked : public engine::Behaviour {
public:
    // Empty hooks do nothing. Tests set them after AddComponent, and on an active object Awake and
    // OnEnable have run by then; onAwake therefore needs an object that is still detached.
    std::function<void(Hooked&)> onAwake, onEnable, onStart, onDisable, onDestroy, onFixedUpdate, onUpdate;

protected:
    // The entry is written before the hook runs, so whatever the hook sets off appears after it in
    // the log. Nothing of the object is used once the hook returns, as the hook may have destroyed
    // it.
    void Run(const char* what, const std::function<void(Hooked&)>& hook) {
        g_log.push_back(gameObject()->name + "." + what);
        if (hook) hook(*this);
    }
    void Awake() override { Run("Awake", onAwake); }
    void OnEnable() override { Run("OnEnable", onEnable); }
    void Start() override { Run("Start", onStart); }
    void FixedUpdate() override { Run("FixedUpdate", onFixedUpdate); }
    void Update() override { Run("Update", onUpdate); }
    void OnDisable() override { Run("OnDisable", onDisable); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }
};

class LifecycleEdges : public enginetest::EngineTest {
protected:
    // Errors these tests provoke are counted through the handler instead of being printed.
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_handler);
    }
    // The handler writes into this fixture and a scene loader may hold references to a test's
    // locals, so both are dropped before they could be called again. Unsubscribing ahead of the
    // base also keeps errors from its own cleanup out of the list.
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_handler);
        engine::Debug::SetStderrEnabled(true);
        engine::SceneManager::SetSceneLoader(nullptr);
        EngineTest::TearDown();
    }
    // Hands over the log and leaves it empty, so each check sees just what happened since the last
    // one.
    Log Take() { return std::exchange(g_log, {}); }
    // Only the OnDisable and OnDestroy entries.
    Log TakeTeardown() {
        Log out;
        for (std::string& entry : Take())
            if (entry.find(".OnDisable") != std::string::npos ||
                entry.find(".OnDestroy") != std::string::npos)
                out.push_back(std::move(entry));
        return out;
    }
    // A parent with one child, each with a Hooked, woken; the log is cleared.
    void MakePair() {
        // Parenting comes before the components, so the hooks wake with the hierarchy already in
        // place.
        parent = GameObject::Create("P");
        child = GameObject::Create("C");
        child->transform()->SetParent(parent->transform());
        parentHook = parent->AddComponent<Hooked>();
        childHook = child->AddComponent<Hooked>();
        Take();
    }

    Log errors;
    // Kept as a member because Unsubscribe needs the same delegate that was subscribed. Warnings
    // and plain messages are passed over.
    engine::Delegate<engine::Debug::LogMessageHandler> m_handler =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        };
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    Hooked* parentHook = nullptr;
    Hooked* childHook = nullptr;
};

TEST_F(LifecycleEdges, DestroyImmediateOfItsOwnObjectFromOnDisableDuringSetActiveFalse) {
    MakePair();
    // A Ref reads null once its object is destroyed, whereas the raw pointers of the fixture would
    // dangle.
    Ref<GameObject> alive(parent);
    // A second component on the parent shows that the ones not yet disabled when the destroy comes
    // are still disabled first.
    Ref<Hooked> second = parent->AddComponent<Hooked>();
    Take();
    parentHook->onDisable = [](Hooked& h) { Object::DestroyImmediate(h.gameObject()); };
    parent->SetActive(false);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(second);
    // One OnDisable for each of the three components, then one OnDestroy for each. The destroy
    // finishes the disabling that SetActive began, and SetActive must not repeat any of it when
    // control returns to it.
    EXPECT_EQ(Take(), (Log{"P.OnDisable", "P.OnDisable", "C.OnDisable", "P.OnDestroy", "P.OnDestroy",
                           "C.OnDestroy"}));
    // A further frame shows that nothing was left queued for the dead objects.
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleEdges, ChildSwitchedOffOrMovedAwayWhileItsParentGoesInactiveIsDisabledToo) {
    for (bool move : {false, true}) {
        MakePair();
        GameObject* asleep = GameObject::Create("Asleep");
        asleep->SetActive(false);
        // When this runs the child has not been disabled yet. Either change makes it inactive in
        // its own right, so a walk that skipped children already inactive or already gone would
        // miss its OnDisable.
        parentHook->onDisable = [&](Hooked&) {
            if (move)
                child->transform()->SetParent(asleep->transform());
            else
                child->SetActive(false);
        };
        parent->SetActive(false);
        EXPECT_FALSE(childHook->isActiveAndEnabled()) << (move ? "moved" : "switched off");
        // Exactly one OnDisable for the child, whether the walk or the change itself delivers it.
        EXPECT_EQ(TakeTeardown(), (Log{"P.OnDisable", "C.OnDisable"}));
        // In the moved round the child hangs under the other object, so both are destroyed to
        // start the next round clean.
        Object::DestroyImmediate(parent);
        Object::DestroyImmediate(asleep);
        Take();
    }
}

// Picks the parent's callback in which the tests below act, so the same expectations are checked
// in both phases of a teardown.
struct TeardownCase {
    const char* name;
    bool inOnDestroy;  // else in OnDisable
};

class ParentTeardown : public LifecycleEdges, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(ParentTeardown, DestroyingTheChildFromTheParentsCallbackIsPartOfTheSameTeardown) {
    // The immediate and the deferred destroy must give the same order of callbacks.
    for (bool immediate : {false, true}) {
        MakePair();
        Ref<GameObject> c(child);
        // Captured by reference, which holds because the parent dies within this round, while c
        // still exists.
        auto hook = [&](Hooked&) { Object::DestroyImmediate(c.Get()); };
        (GetParam().inOnDestroy ? parentHook->onDestroy : parentHook->onDisable) = hook;
        if (immediate) {
            Object::DestroyImmediate(parent);
        } else {
            Object::Destroy(parent);
            Frame();
        }
        EXPECT_FALSE(c);
        // OnDisable goes through the whole tree before the first OnDestroy. Destroying the child
        // from either callback neither repeats its callbacks nor moves them ahead.
        EXPECT_EQ(TakeTeardown(), (Log{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
        // No roots are left, so the child was not turned loose as a root of its own.
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->rootCount(), 0u);
    }
}

// The "detach the trail" pattern: moving a child out of a dying parent is refused, with an error,
// and the child goes with the parent. Nothing resolves after its OnDestroy.
TEST_P(ParentTeardown, MovingAChildOutOfADyingParentIsRefusedAndTheChildGoesWithIt) {
    MakePair();
    Ref<GameObject> c(child);
    GameObject* other = GameObject::Create("Other");
    auto hook = [&](Hooked&) {
        // To the scene root, to another object, and by detaching from the parent's side: three
        // ways out, each refused with an error.
        c->transform()->SetParent(nullptr);
        c->transform()->SetParent(other->transform());
        parent->transform()->DetachChildren();
        // Adding a component to the dying child is refused as well, the fourth error; null comes
        // back, so callers must check the result.
        EXPECT_EQ(c->AddComponent<Hooked>(), nullptr);
        // Creating an unrelated object is still allowed and logs no error. It has no Hooked, so it
        // leaves no entry either.
        EXPECT_EQ(GameObject::CreateDetached("late").get() != nullptr, true);
    };
    (GetParam().inOnDestroy ? parentHook->onDestroy : parentHook->onDisable) = hook;
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(c);
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(other->transform()->childCount(), 0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->rootCount(), 1u) << "only Other";
    // The usual order for a pair, with no trace of the component that was refused.
    EXPECT_EQ(Take(), (Log{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

TEST_P(ParentTeardown, MovingAnObjectIntoADyingTreeIsRefused) {
    MakePair();
    // Made after MakePair as a root of the scene, where it must still be afterwards.
    Ref<GameObject> outsider(GameObject::Create("Outsider"));
    auto hook = [&](Hooked&) { outsider->transform()->SetParent(child->transform()); };
    (GetParam().inOnDestroy ? parentHook->onDestroy : parentHook->onDisable) = hook;
    Object::DestroyImmediate(parent);
    // An assertion rather than an expectation, because the next line dereferences the Ref.
    ASSERT_TRUE(outsider);
    EXPECT_EQ(outsider->transform()->parent(), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

// The case's name becomes part of the test's name, which GoogleTest limits to letters, digits and
// underscores and requires to be unique.
INSTANTIATE_TEST_SUITE_P(Callbacks, ParentTeardown,
                         ::testing::Values(TeardownCase{"OnDisable", false}, TeardownCase{"OnDestroy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleEdges, DestroyImmediateOfAnAncestorFromADestroyCallbackRunsRightAfter) {
    MakePair();
    Ref<GameObject> p(parent);
    // The child being destroyed is part of the tree this asks to destroy, so the request has to
    // wait until the child's own teardown is complete.
    childHook->onDestroy = [&](Hooked&) { Object::DestroyImmediate(p.Get()); };
    Object::DestroyImmediate(child);
    EXPECT_FALSE(p);
    // The parent's callbacks start after C.OnDestroy, and the child's are not run a second time.
    // No frame is needed for it.
    EXPECT_EQ(Take(), (Log{"C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"}));
}

TEST_F(LifecycleEdges, DestroyingTheTransformIsRefused) {
    GameObject* o = GameObject::Create("O");
    Object::DestroyImmediate(o->transform());
    Object::Destroy(o->transform());
    // Lets a deferred destroy come due, in case the second call had been accepted.
    Frame();
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_NE(o->transform(), nullptr);
    // The one component is the transform, which an object keeps for its whole life.
    EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(LifecycleEdges, BothChildSearchesGoByTheHierarchyUnderAnInactiveParent) {
    MakePair();
    parent->SetActive(false);
    // The child's own flag is still on; the parent makes it inactive. The searches must go by the
    // latter and so find nothing, unless told to include inactive objects.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(child->GetComponentInChildren<Hooked>(), nullptr);
    EXPECT_TRUE(child->GetComponentsInChildren<Hooked>().empty());
    EXPECT_EQ(child->GetComponentInChildren<Hooked>(true), childHook);
    EXPECT_EQ(child->GetComponentsInChildren<Hooked>(true).size(), 1u);
    // Now the other way round: the parent is active and the child is off by its own flag. The
    // default search drops the child, the full one lists the parent before it.
    parent->SetActive(true);
    child->SetActive(false);
    EXPECT_EQ(parent->GetComponentsInChildren<Hooked>(), (std::vector<Hooked*>{parentHook}));
    EXPECT_EQ(parent->GetComponentsInChildren<Hooked>(true), (std::vector<Hooked*>{parentHook, childHook}));
}

// Start runs before a behaviour's first FixedUpdate, Update or LateUpdate, at the start of the
// frame; one that becomes live later in a frame waits for the next frame, whatever step made it.
TEST_F(LifecycleEdges, StartComesFirstAndOnlyForWhatWasLiveWhenTheFrameBegan) {
    const double fixed = engine::Time::fixedDeltaTime();
    Hooked* early = GameObject::Create("Early")->AddComponent<Hooked>();
    Take();
    // A frame exactly one fixed step long, so that one FixedUpdate is due in it.
    Frame(fixed);
    EXPECT_EQ(Take(), (Log{"Early.Start", "Early.FixedUpdate", "Early.Update"}))
        << "made before the first frame: started, then a fixed step in that frame";

    std::string pending;  // the object to make at the next chance
    // Clearing the name makes this act once per round, however often its hook is called in the
    // frame.
    auto makePending = [&] {
        if (pending.empty()) return;
        GameObject::Create(pending)->AddComponent<Hooked>();
        pending.clear();
    };
    engine::Delegate<void()> atHook = makePending;
    // Earlier rounds' objects and Early keep logging, so entries are picked by name. The match is
    // at the start and includes the dot; the rest of the log is thrown away by Take().
    auto entriesOf = [&](const std::string& name) {
        Log seen;
        for (const std::string& entry : Take())
            if (entry.rfind(name + ".", 0) == 0) seen.push_back(entry);
        return seen;
    };
    // One round for each point of the frame at which an object can be made. In the Input round,
    // for instance, MadeInput logs Awake and OnEnable in that frame, then Start, FixedUpdate and
    // Update in the next.
    for (std::string step : {"Input", "FixedUpdate", "UIEvents", "Update"}) {
        const std::string name = "Made" + step;
        // Assigned on each round, so an empty function replaces the hook of an earlier one. The
        // explicit type gives both branches of the choice a common type.
        early->onFixedUpdate =
            step == "FixedUpdate" ? [&](Hooked&) { makePending(); } : std::function<void(Hooked&)>();
        early->onUpdate = step == "Update" ? [&](Hooked&) { makePending(); } : std::function<void(Hooked&)>();
        if (step == "Input") engine::Runtime::Hook(engine::FrameHook::Input).Subscribe(atHook);
        if (step == "UIEvents") engine::Runtime::Hook(engine::FrameHook::UIEvents).Subscribe(atHook);
        pending = name;
        Frame(fixed);
        // Both are removed whichever was set, so a round's hook cannot make the next round's
        // object at the wrong point.
        engine::Runtime::Hook(engine::FrameHook::Input).Unsubscribe(atHook);
        engine::Runtime::Hook(engine::FrameHook::UIEvents).Unsubscribe(atHook);
        EXPECT_EQ(entriesOf(name), (Log{name + ".Awake", name + ".OnEnable"}))
            << "no Start, FixedUpdate or Update in the frame that made it";
        Frame(fixed);
        EXPECT_EQ(entriesOf(name), (Log{name + ".Start", name + ".FixedUpdate", name + ".Update"}));
    }
}

// Start-up loads its first scene outside a frame; an Awake in it that loads another scene waits
// until the first load finished, and sceneLoaded only ever carries a live scene.
TEST_F(LifecycleEdges, LoadSceneFromAwakeDuringALoadOutsideAFrameIsQueued) {
    // The second function answers whether a name can be loaded; the first fills the scene.
    engine::SceneManager::SetSceneLoader(
        [](engine::Scene& scene, const std::string& name) {
            // Built detached, so the component does not wake until the root is in the scene and
            // its onAwake hook can still be set.
            auto o = GameObject::CreateDetached(name + "-root");
            auto* h = o->AddComponent<Hooked>();
            if (name == "First") h->onAwake = [](Hooked&) { engine::SceneManager::LoadScene("Second"); };
            scene.AddRoot(std::move(o));
            return true;
        },
        [](const std::string& name) { return name == "First" || name == "Second"; });
    Log loaded;
    // Looks for the scene's pointer among those loaded at this moment, so a report about a scene
    // already replaced is marked and fails the comparison.
    engine::Delegate<void(engine::Scene*, engine::LoadSceneMode)> onLoaded = [&](engine::Scene* scene,
                                                                                 engine::LoadSceneMode) {
        bool live = false;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
            live = live || engine::SceneManager::GetSceneAt(i) == scene;
        loaded.push_back(scene->name() + (live ? "" : " (no longer loaded)"));
    };
    engine::SceneManager::sceneLoaded().Subscribe(onLoaded);
    // Returns after both loads: Second is asked for while First wakes, waits for First to finish
    // and be reported, and then replaces it.
    EXPECT_TRUE(engine::SceneManager::LoadScene("First"));
    engine::SceneManager::sceneLoaded().Unsubscribe(onLoaded);
    EXPECT_EQ(loaded, (Log{"First", "Second"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Second");
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    // First is completely torn down before anything in Second wakes.
    EXPECT_EQ(Take(), (Log{"First-root.Awake", "First-root.OnEnable", "First-root.OnDisable",
                           "First-root.OnDestroy", "Second-root.Awake", "Second-root.OnEnable"}));
}

TEST_F(LifecycleEdges, CanLoadSceneAsksWithoutLoading) {
    EXPECT_FALSE(engine::SceneManager::CanLoadScene("Level")) << "no loader yet";
    int loads = 0;
    // Would count a load and report success, so a count still at 0 shows that asking did not go
    // through the loader.
    engine::SceneManager::SetSceneLoader([&](engine::Scene&, const std::string&) { return ++loads > 0; },
                                         [](const std::string& name) { return name == "Level"; });
    EXPECT_TRUE(engine::SceneManager::CanLoadScene("Level"));
    EXPECT_FALSE(engine::SceneManager::CanLoadScene("Missing"));
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(errors.empty());
    // Setting a loader without a probe also drops the earlier probe, so the name accepted above is
    // now answered with no.
    engine::SceneManager::SetSceneLoader([](engine::Scene&, const std::string&) { return true; });
    EXPECT_FALSE(engine::SceneManager::CanLoadScene("Level")) << "a loader without a probe cannot tell";
}

TEST_F(LifecycleEdges, DestroyAfterADelayCountsScaledTime) {
    Ref<GameObject> a(GameObject::Create("A"));
    Ref<GameObject> b(GameObject::Create("B"));
    Ref<GameObject> c(GameObject::Create("C"));
    Object::Destroy(a.Get(), 0.5);
    Object::Destroy(b.Get(), 0);  // at the end of this frame, like Destroy
    // Two requests for one object do not add up or replace each other: 0.25 comes due in the first
    // frame even though 1.0 was asked for before it.
    Object::Destroy(c.Get(), 1.0);
    Object::Destroy(c.Get(), 0.25);  // the earlier request wins
    Frame(0.25);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    engine::Time::SetTimeScale(0);
    // One second of real time, which at scale 0 adds nothing to the 0.25 that A has waited so far.
    Frames(4, 0.25);
    EXPECT_TRUE(a) << "scaled time stands still";
    engine::Time::SetTimeScale(1);
    // A's scaled time now reaches 0.25 + 0.25 = 0.5, its full delay.
    Frame(0.25);
    EXPECT_FALSE(a);

    Ref<GameObject> d(GameObject::Create("D"));
    // A delay that is not finite is refused with an error and the object stays, rather than being
    // destroyed at once.
    Object::Destroy(d.Get(), std::numeric_limits<double>::quiet_NaN());
    Object::Destroy(d.Get(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(errors.size(), 2u);
    Frames(3);
    EXPECT_TRUE(d);
}

TEST_F(LifecycleEdges, ManySiblingsDestroyedInOneFrameAllGoAndTheRestKeepTheirOrder) {
    GameObject* p = GameObject::Create("P");
    std::vector<Ref<GameObject>> kids;
    for (int i = 0; i < 10; ++i) {
        GameObject* k = GameObject::Create("k" + std::to_string(i));
        k->transform()->SetParent(p->transform());
        kids.emplace_back(k);
    }
    // Destroy waits for the frame, so the parent's list of children does not shift while these
    // requests are made.
    for (int i = 0; i < 10; i += 2) Object::Destroy(kids[static_cast<size_t>(i)].Get());
    // Asked for twice, and next to k2 and k4 which go as well: a repeated request must not take a
    // neighbour with it.
    Object::Destroy(kids[3].Get());
    Object::Destroy(kids[3].Get());
    Frame();
    std::vector<std::string> names;
    for (auto& k : p->children()) names.push_back(k->name);
    // The even ones and k3 are gone, and the other four stand in the order they were added.
    EXPECT_EQ(names, (std::vector<std::string>{"k1", "k5", "k7", "k9"}));
}

}  // namespace
