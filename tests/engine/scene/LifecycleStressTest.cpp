// A seeded random walk through the life cycle: from inside random callbacks, routines and event
// listeners it creates, destroys (deferred, delayed and immediate), activates, moves, enables,
// instantiates, starts and stops routines, raises events and loads scenes, and checks after every
// frame that nothing broke the rules. TESSEL_LIFECYCLE_SEEDS="first:count" picks other seeds
// (scripts/soak runs many).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/base/Delegate.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Routine;

// Declared ahead because Record and World hold handles to it, while its own methods need the
// fields of World.
class Walker;

// What one walker has been through, kept apart from it so it outlives the walker.
struct Record {
    // Set by the walker's constructor. It reads null once the walker is gone, and CheckWorld then
    // drops the record.
    Ref<Walker> ref;
    bool awoken = false;
    // Follows OnEnable and OnDisable, so CheckWorld can compare it with what the engine reports.
    bool enabled = false;
    bool started = false;
    bool destroyed = false;
};

// The state of one seed's walk, shared by the callbacks through g_world because the engine calls
// them without arguments. All random choices draw from the one rng, so a seed fixes the sequence
// of draws.
struct World {
    std::mt19937 rng;
    std::unordered_map<int, Record> records;
    // May hold handles to objects already destroyed. Pick drops those it meets, so size() counts
    // stale entries too and the limits in Step are only approximate.
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Walker>> walkers;
    std::vector<std::string> failures;
    engine::Event<void()> event;
    // Copies of the delegates given to the event, oldest first, kept because unsubscribing needs
    // the delegate again.
    std::vector<engine::Delegate<void()>> subscribed;
    int budget = 0;  // actions left in this frame
    // Turned off for teardown: callbacks then still check and record, but take no more steps.
    bool acting = true;
    // How many Raise calls are nested now, since a listener's own step may raise the event again.
    int raiseDepth = 0;
    long steps = 0;

    // Gives 0 to n - 1. n must be at least 1, because the distribution needs its lower bound not
    // above its upper one.
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool Chance(int percent) { return Roll(100) < percent; }
    // Keeps the first 20 only. One broken rule often sets off others, and RunSeed prints just the
    // first.
    void Fail(const std::string& what) {
        if (failures.size() < 20) failures.push_back(what);
    }
    // Returns a random live entry. A dead one is overwritten by the last entry and popped, which
    // is cheap but does not keep the order: [dead, A, B] becomes [B, A]. It gives up after four
    // dead draws, so null does not prove that the list is empty.
    template <class T>
    T* Pick(std::vector<Ref<T>>& list) {
        if (list.empty()) return nullptr;
        for (int tries = 0; tries < 4; ++tries) {
            size_t i = static_cast<size_t>(Roll(static_cast<int>(list.size())));
            if (T* t = list[i].Get()) return t;
            list[i] = list.back();
            list.pop_back();
            if (list.empty()) return nullptr;
        }
        return nullptr;
    }
};
// Points at RunSeed's local World. It must be set before the first walker is constructed, since
// the constructor writes to it.
World* g_world = nullptr;

void Act(Walker* self, const char* where);

class Walker : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Walker>& type) { type.Base<engine::Behaviour>(); }

    // Registers at construction rather than in Awake, so a walker on an inactive object, not woken
    // yet, is tracked and can be picked as well.
    Walker() {
        g_world->records[GetInstanceID()].ref = this;
        g_world->walkers.emplace_back(this);
    }

    // A walker can be subscribed before its Start or while disabled, so only a call after
    // OnDestroy counts as a failure.
    void Listener() {
        Expect("a listener", false);
        Act(this, "listener");
    }

    // A routine of one to four rounds, each of which waits in a random way, checks that resuming
    // was allowed and then acts. The last kind of wait runs a nested Wander on the same walker,
    // down to depth 3, where that choice goes straight on without waiting.
    Routine Wander(int depth) {
        // The walker may be gone after a wait or an action, so this handle is tested before any
        // member is used.
        Ref<Walker> self(this);
        int rounds = 1 + g_world->Roll(4);
        for (int i = 0; i < rounds; ++i) {
            bool suspended = true;
            const int kind = g_world->Roll(5);
            switch (kind) {
                case 0:
                    co_await engine::NextFrame{};
                    break;
                case 1:
                    // Waits of 0 to 0.04 seconds, zero included.
                    co_await engine::WaitForSeconds{0.01f * static_cast<float>(g_world->Roll(5))};
                    break;
                case 2:
                    co_await engine::WaitForEndOfFrame{};
                    break;
                case 3:
                    co_await engine::WaitForFixedUpdate{};
                    break;
                default:
                    suspended = depth < 3;
                    if (suspended) {
                        // Held in a variable so that the same routine can be awaited a second time
                        // after it has finished.
                        Routine inner = Wander(depth + 1);
                        co_await inner;
                        if (g_world->Chance(30)) co_await inner;  // over already: at once
                    }
                    break;
            }
            // Routines stop with their owner's destruction or deactivation: never resumed after.
            if (suspended && (!self || !gameObject()->activeInHierarchy())) {
                std::string why = !self ? "gone" : "inactive";
                if (self) {
                    // Lists the object and its ancestors with their own active flag and life
                    // state, which shows the level that made the walker inactive.
                    for (GameObject* o = gameObject(); o; o = o->parent())
                        why += std::string(o->activeSelf() ? " on" : " off") + "/" +
                               std::to_string(static_cast<int>(o->lifeState()));
                    why += " scene " + gameObject()->scene()->name() +
                           (gameObject()->scene()->isLoaded() ? " loaded" : " unloaded");
                }
                g_world->Fail("a routine resumed with its owner " + why + " (wait " + std::to_string(kind) +
                              ", depth " + std::to_string(depth) + ")");
                co_return;
            }
            Expect("a routine", false);
            Act(this, "routine");
            // The action may have destroyed this walker, and another round would use its members.
            if (!self) co_return;
        }
    }

protected:
    // Finds the record by instance id, so the walker itself must still be alive. Records are
    // erased only in CheckWorld, between frames, so a reference stays good through nested
    // callbacks.
    Record& R() { return g_world->records[GetInstanceID()]; }
    // The check shared by the callbacks. needsStart is true for the three per-frame ones, which
    // may run only between OnEnable and OnDisable and after Start.
    void Expect(const char* what, bool needsStart) {
        Record& r = R();
        if (r.destroyed) g_world->Fail(std::string(what) + " after OnDestroy");
        if (needsStart && !r.started) g_world->Fail(std::string(what) + " before Start");
        if (needsStart && !r.enabled) g_world->Fail(std::string(what) + " while not enabled");
    }
    // The flag is set before Act, here and in OnEnable, Start and OnDisable, because an action can
    // destroy or toggle this same walker. The nested callback would otherwise read an outdated
    // record: OnDestroy called from within Awake expects awoken to be true.
    void Awake() override {
        Expect("Awake", false);
        if (R().awoken) g_world->Fail("Awake twice");
        R().awoken = true;
        Act(this, "Awake");
    }
    void OnEnable() override {
        Expect("OnEnable", false);
        if (R().enabled) g_world->Fail("OnEnable twice in a row");
        R().enabled = true;
        Act(this, "OnEnable");
    }
    void Start() override {
        Expect("Start", false);
        if (R().started) g_world->Fail("Start twice");
        if (!R().enabled) g_world->Fail("Start while not enabled");
        R().started = true;
        Act(this, "Start");
    }
    void FixedUpdate() override {
        Expect("FixedUpdate", true);
        Act(this, "FixedUpdate");
    }
    void Update() override {
        Expect("Update", true);
        Act(this, "Update");
    }
    void LateUpdate() override {
        Expect("LateUpdate", true);
        Act(this, "LateUpdate");
    }
    void OnDisable() override {
        Expect("OnDisable", false);
        if (!R().enabled) g_world->Fail("OnDisable without OnEnable");
        R().enabled = false;
        Act(this, "OnDisable");
    }
    // Unlike the other flags, destroyed is set after Act. The handle guards that last write, since
    // R() reads the walker's id.
    void OnDestroy() override {
        Expect("OnDestroy", false);
        if (R().enabled) g_world->Fail("OnDestroy while enabled");
        if (!R().awoken) g_world->Fail("OnDestroy without Awake");
        Ref<Walker> self(this);
        Act(this, "OnDestroy");
        if (self) R().destroyed = true;  // its own OnDestroy may raise an event it listens to
    }
};

// Creates an object with up to two walkers, inactive one time in five. Deactivating comes before
// the walkers are added, so that their Awake waits for a later activation. Returns null if a
// walker's Awake destroyed the object.
GameObject* MakeObject(GameObject* parent) {
    World& w = *g_world;
    GameObject* o = GameObject::Create("o" + std::to_string(w.steps));
    if (w.Chance(20)) o->SetActive(false);
    if (parent && w.Chance(60)) o->transform()->SetParent(parent->transform());
    // Stored before the walkers are added, so that steps taken in their Awake can already pick
    // this object.
    w.objects.emplace_back(o);
    Ref<GameObject> alive(o);
    for (int n = w.Roll(3); n > 0 && alive; --n) o->AddComponent<Walker>();
    return alive.Get();
}

// One random step. `self` may be destroyed by it; the caller checks before touching itself.
void Step(Walker* self) {
    World& w = *g_world;
    ++w.steps;
    // Both are raw pointers, good only until a call runs callbacks, as those may destroy either
    // one. Each case therefore makes its other picks before the call that changes the scene.
    GameObject* o = w.Pick(w.objects);
    Walker* b = w.Pick(w.walkers);
    switch (w.Roll(20)) {
        case 0:
        case 1:
            if (w.objects.size() < 60) MakeObject(o);
            break;
        case 2:
            if (o && w.walkers.size() < 120) o->AddComponent<Walker>();
            break;
        case 3:
            if (o) Object::Destroy(o);
            break;
        case 4:
            // Now and then the target is the object whose callback is running, the hardest moment
            // to destroy it. Steps taken between frames have no self and use o.
            if (o) Object::DestroyImmediate(w.Chance(30) && self ? self->gameObject() : o);
            break;
        case 5:
            if (b) Object::Destroy(b);
            break;
        case 6:
            if (b) Object::DestroyImmediate(b);
            break;
        case 7:
        case 8:
            if (o) o->SetActive(!o->activeSelf());
            break;
        case 9:
            if (b) b->SetEnabled(!b->enabled());
            break;
        case 10: {
            GameObject* other = w.Pick(w.objects);
            // The new parent may lie below o, which would form a cycle that the engine has to
            // refuse. Without a parent, o becomes a root.
            if (o)
                o->transform()->SetParent(other && w.Chance(75) ? other->transform() : nullptr, w.Chance(50));
            break;
        }
        case 11:
        case 12:
            // Started on active objects only, in keeping with Wander's rule that its owner is
            // active whenever it resumes.
            if (b && b->gameObject()->activeInHierarchy()) b->StartCoroutine(b->Wander(0));
            break;
        case 13:
            if (b) b->StopAllCoroutines();
            break;
        case 14:
            if (b) {
                w.subscribed.push_back(BIND(b, Listener));
                w.event.Subscribe(w.subscribed.back());
            }
            // Drops the oldest subscription, possibly while the event is being raised further up
            // the stack.
            if (w.Chance(50) && !w.subscribed.empty()) {
                w.event.Unsubscribe(w.subscribed.front());
                w.subscribed.erase(w.subscribed.begin());
            }
            break;
        case 15:
            // Allows two nested raises: the depth goes from 0 to 1 to 2, and a third is skipped.
            if (w.raiseDepth < 2) {
                ++w.raiseDepth;
                w.event.Raise();
                --w.raiseDepth;
            }
            break;
        case 16:
            // Loads S0, S1 or S2 in three cases out of ten, otherwise unloads a random scene,
            // provided that another one remains.
            if (w.Chance(30))
                engine::SceneManager::LoadScene(
                    "S" + std::to_string(w.Roll(3)),
                    w.Chance(50) ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive);
            else if (engine::SceneManager::sceneCount() > 1)
                engine::SceneManager::UnloadSceneAsync(
                    engine::SceneManager::GetSceneAt(w.Roll(engine::SceneManager::sceneCount())));
            break;
        case 17:
            if (o && w.objects.size() < 60) {
                GameObject* parent = w.Pick(w.objects);
                // Only the top object of the copy is stored, and only if the call returned one.
                if (GameObject* copy =
                        engine::Instantiate(o, parent && w.Chance(50) ? parent->transform() : nullptr))
                    w.objects.emplace_back(copy);
            }
            break;
        case 18:
            // Delays of 0, 0.02, 0.04 or 0.06 seconds.
            if (o) Object::Destroy(o, 0.02 * w.Roll(4));
            break;
        default:
            // About one step in a hundred (1 in 20, then 20%), so that objects surviving scene
            // loads stay rare.
            if (o && w.Chance(20)) Object::DontDestroyOnLoad(o);
            break;
    }
}

// Takes up to two steps on behalf of a callback. A step can trigger further callbacks that act in
// turn, and the shared budget ends this recursion: with 1 left, one step runs and the Act calls
// nested in it return at once.
void Act(Walker* self, const char*) {
    World& w = *g_world;
    if (!w.acting || w.budget <= 0) return;
    Ref<Walker> alive(self);
    for (int n = w.Roll(3); n > 0 && w.budget > 0; --n) {
        --w.budget;
        Step(self);
        if (!alive) return;  // it destroyed itself; touch nothing of it
    }
}

// After each frame: handles of everything destroyed read null; nothing woken vanished without its
// OnDestroy; the live flag matches the OnEnable/OnDisable seen.
void CheckWorld(World& w, int frame) {
    // Finished walkers lose their record here, so their end is judged once.
    for (auto it = w.records.begin(); it != w.records.end();) {
        Record& r = it->second;
        Walker* b = r.ref.Get();
        std::string at = " (frame " + std::to_string(frame) + ")";
        if (r.destroyed && b) w.Fail("a walker resolves after its OnDestroy" + at);
        // A walker that was never woken may vanish without OnDestroy, hence the test of awoken.
        if (!b && r.awoken && !r.destroyed) w.Fail("a woken walker went without OnDestroy" + at);
        if (b && b->isActiveAndEnabled() != r.enabled)
            w.Fail("enabled state and OnEnable/OnDisable disagree" + at);
        if (b && b->isActiveAndEnabled() && !b->gameObject()->activeInHierarchy())
            w.Fail("live on an object that is not active" + at);
        it = b ? std::next(it) : w.records.erase(it);
    }
}

// Runs one seed: installs a scene loader that fills scenes with walkers, plays frames until a
// check fails, then resets the engine and checks once more.
void RunSeed(unsigned seed, int frames, const std::function<void()>& runFrame) {
    World w;
    w.rng.seed(seed);
    g_world = &w;
    engine::SceneManager::SetSceneLoader(
        [](engine::Scene& scene, const std::string&) {
            // One to three objects per scene, each with up to two walkers. The handle is taken
            // before the move, which leaves o empty.
            for (int i = g_world->Roll(3); i >= 0; --i) {
                auto o = GameObject::CreateDetached("loaded");
                for (int n = g_world->Roll(3); n > 0; --n) o->AddComponent<Walker>();
                Ref<GameObject> ref(o.get());
                scene.AddRoot(std::move(o));
                g_world->objects.push_back(ref);
            }
            return true;
        },
        [](const std::string& name) { return name.size() == 2 && name[0] == 'S'; });
    // The budget is still 0, so walkers woken by this load and by the objects after it record
    // their state but take no steps.
    ASSERT_TRUE(engine::SceneManager::LoadScene("S0"));
    for (int i = 0; i < 4; ++i) MakeObject(nullptr);

    for (int frame = 0; frame < frames && w.failures.empty(); ++frame) {
        // Spent by callbacks for the whole round, those between frames included. The three direct
        // steps do not draw on it.
        w.budget = 40;
        // A few actions between frames too, as tools and loaders do; and the world never dies out.
        for (int i = 0; i < 3; ++i) Step(nullptr);
        while (w.Pick(w.walkers) == nullptr || w.walkers.size() < 8) MakeObject(nullptr);
        runFrame();
        CheckWorld(w, frame);
    }
    w.acting = false;
    for (auto& d : w.subscribed) w.event.Unsubscribe(d);
    engine::Runtime::Reset();
    // Removed before g_world becomes null, because the loader reads it.
    engine::SceneManager::SetSceneLoader(nullptr);
    CheckWorld(w, frames);
    // CheckWorld has just erased the records of walkers that are gone, so whatever remains is
    // still alive.
    for (auto& [id, r] : w.records)
        if (r.ref) w.Fail("a walker outlived the reset");
    g_world = nullptr;
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(w.failures.empty()) << "seed " << seed << ": " << w.failures.front();
    // 300 frames give 900 direct steps, so passing 1000 proves that callbacks acted too.
    EXPECT_GT(w.steps, 1000) << "seed " << seed << " took too few steps to mean much";
}

class LifecycleStress : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::TypeRegistry::Register<Walker>();
        engine::Debug::SetStderrEnabled(false);  // refused moves and the like are expected
    }
    void TearDown() override {
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
    }
};

TEST_F(LifecycleStress, RandomWalksKeepTheRules) {
    unsigned first = 1, count = 4;
    if (const char* env = std::getenv("TESSEL_LIFECYCLE_SEEDS")) {
        // Both numbers are required: "10:5" runs seeds 10 to 14.
        if (std::sscanf(env, "%u:%u", &first, &count) != 2) FAIL() << "TESSEL_LIFECYCLE_SEEDS is first:count";
    }
    for (unsigned seed = first; seed < first + count; ++seed) {
        RunSeed(seed, 300, [this] { Frame(); });
        // Stops at the first failing seed, whose number is in the message.
        if (HasFailure()) break;
        engine::Runtime::Reset();
        engine::SceneManager::CreateScene("Test");
    }
}

}  // namespace
