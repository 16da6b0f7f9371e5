/*
 * Checks when objects and components get their callbacks, and what becomes of references, slots,
 * scenes and transforms as objects come and go. Probe writes a line to the shared g_log from its
 * lifecycle callbacks; a test acts or runs a Frame, then calls Take, which returns the lines since
 * the last call and empties the log. Awake and OnEnable come straight from AddComponent or
 * activation, whereas Start and the updates need a frame. Destroy waits for the end of the frame,
 * DestroyImmediate does not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;

// Kept outside the probes so that an OnDestroy line outlasts the probe that wrote it. SetUp clears
// it, or lines from one test would show up in the next.
std::vector<std::string> g_log;

// Records every callback as "<name>.<callback>".
class Probe : public engine::Behaviour {
public:
    std::string id;
    // Hooks let a test act from inside a callback. On an active object Awake runs within
    // AddComponent, before the caller can set a field, so a test that needs onAwake or id in place
    // must deactivate the object first.
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onStart;
    int updates = 0;

protected:
    void Log(const char* what) { g_log.push_back(Id() + "." + what); }
    // Two probes on one object would log the same name, so a test gives one of them an id to tell
    // them apart.
    std::string Id() const { return id.empty() ? gameObject()->name : id; }
    void Awake() override {
        Log("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override {
        Log("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        // Counted before the hook runs, so a hook reads 1 during the first Update.
        ++updates;
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

class Lifecycle : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
    }
    std::vector<std::string> Take() { return std::exchange(g_log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    auto* a = GameObject::Create("A")->AddComponent<Probe>();
    EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Start", "A.Update", "A.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Update", "A.LateUpdate"}));
    // The one OnDisable line covers this call and the frame after it: a disabled probe gets
    // neither Update nor LateUpdate.
    a->SetEnabled(false);
    Frame();
    EXPECT_EQ(Take(), (Log{"A.OnDisable"}));
    engine::Object::Destroy(a->gameObject());
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    Frame();
    EXPECT_EQ(Take(), Log{"A.OnDestroy"}) << "a disabled component is not disabled twice";
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationDisabledComponentOnlyAwakes) {
    GameObject* o = GameObject::Create("O");
    // Deactivated before the probes are added; otherwise the second would wake and be enabled
    // before it could be renamed and disabled.
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    auto* off = o->AddComponent<Probe>();
    off->id = "off";
    off->SetEnabled(false);
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    // Components wake one at a time: the first gets Awake and OnEnable before the second gets its
    // Awake.
    EXPECT_EQ(Take(), (Log{"O.Awake", "O.OnEnable", "off.Awake"}));
    o->SetActive(false);
    EXPECT_EQ(Take(), (Log{"O.OnDisable"}));
    o->SetActive(true);
    EXPECT_EQ(Take(), (Log{"O.OnEnable"})) << "Awake runs once";
    EXPECT_EQ(p->updates, 0);
}

TEST_F(Lifecycle, ActivatingATreeGoesTopDownInChildOrder) {
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    root->AddComponent<Probe>();
    for (const char* name : {"c1", "c2"}) {
        GameObject* child = GameObject::Create(name);
        // Parented before its probe is added, so the child is already inactive through root and
        // Awake waits for the activation below.
        child->transform()->SetParent(root->transform());
        child->AddComponent<Probe>();
        GameObject* grandChild = GameObject::Create(std::string(name) + "g");
        grandChild->transform()->SetParent(child->transform());
        grandChild->AddComponent<Probe>();
    }
    // Switches off c2g itself, so it stays inactive when root is activated and is missing from
    // both lists below.
    root->transform()->GetChild(1)->gameObject()->transform()->GetChild(0)->gameObject()->SetActive(false);
    Take();
    root->SetActive(true);
    EXPECT_EQ(Take(), (Log{"root.Awake", "root.OnEnable", "c1.Awake", "c1.OnEnable", "c1g.Awake",
                           "c1g.OnEnable", "c2.Awake", "c2.OnEnable"}));
    root->SetActive(false);
    EXPECT_EQ(Take(), (Log{"root.OnDisable", "c1.OnDisable", "c1g.OnDisable", "c2.OnDisable"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateGetsItsFirstUpdateNextFrame) {
    auto* a = GameObject::Create("A")->AddComponent<Probe>();
    a->onUpdate = [](Probe& self) {
        if (self.updates == 1) {
            auto* b = GameObject::Create("B")->AddComponent<Probe>();
            (void)b;
        }
    };
    Frame();
    EXPECT_EQ(Take(),
              (Log{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
    Frame();
    // B.Start precedes even A.Update, because pending Starts run ahead of the frame's Updates.
    EXPECT_EQ(Take(), (Log{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, PerFrameCallbacksFollowEnableOrder) {
    auto* a = GameObject::Create("A")->AddComponent<Probe>();
    auto* b = GameObject::Create("B")->AddComponent<Probe>();
    Frame();
    a->SetEnabled(false);
    a->SetEnabled(true);  // A is now enabled after B
    Take();
    Frame();
    EXPECT_EQ(Take(), (Log{"B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}));
    (void)b;
}

TEST_F(Lifecycle, DestroyIsDeferredAndRefsReadNullAfterward) {
    GameObject* parent = GameObject::Create("P");
    parent->AddComponent<Probe>();
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform());
    engine::Ref<Probe> childProbe = child->AddComponent<Probe>();
    engine::Ref<GameObject> parentRef = parent;
    Frame();
    Take();
    engine::Object::Destroy(parent);
    engine::Object::Destroy(parent);  // twice is harmless
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(childProbe);
    Frame();
    // Both run their frame one last time, then go down: disable all, then destroy all, parents first.
    EXPECT_EQ(Take(), (Log{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
                           "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(parentRef.Get(), nullptr);
}

TEST_F(Lifecycle, ReusedSlotIsNotMistakenForTheOldObject) {
    engine::Ref<GameObject> old = GameObject::Create("old");
    engine::Object::DestroyImmediate(old.Get());
    EXPECT_FALSE(old);
    // The freed slot is handed out again; the old handle must still read null.
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(old);
    EXPECT_TRUE(engine::Ref<GameObject>(fresh));
}

// A bare engine object outside any scene, so the unique_ptr alone decides its lifetime:
// constructing it takes a slot and deleting it gives the slot back.
struct SlotUser : engine::Object {
    int hits = 0;
    void Hit() { ++hits; }
};

TEST_F(Lifecycle, SlotReusedManyTimesKeepsEveryOldHandleDead) {
    // Each round frees the slot the round before took, so every object below shares one slot.
    std::vector<engine::ObjectHandle> old;
    std::vector<engine::Delegate<void()>> bound;
    auto live = std::make_unique<SlotUser>();
    for (int round = 0; round < 4; ++round) {
        old.push_back(live->Handle());
        bound.push_back(engine::Delegate<void()>::Bind<&SlotUser::Hit>(live.get()));
        EXPECT_TRUE(bound.back().IsTargetAlive());
        // The old object must go first. Assigning the new one directly would construct it while
        // the old still held its slot, and the index check below would fail.
        live.reset();
        live = std::make_unique<SlotUser>();
        EXPECT_EQ(live->Handle().index, old.back().index);
    }
    EXPECT_TRUE(engine::Object::IsAlive(live->Handle()));
    EXPECT_EQ(engine::detail::Resolve(live->Handle()), live.get());
    for (size_t i = 0; i < old.size(); ++i) {
        EXPECT_NE(old[i], live->Handle());
        EXPECT_FALSE(engine::Object::IsAlive(old[i])) << i;
        EXPECT_EQ(engine::detail::Resolve(old[i]), nullptr) << i;
        EXPECT_FALSE(bound[i].IsTargetAlive()) << i;
        bound[i]();  // skipped: the object it names is gone (asan reports it otherwise)
    }
    // The live object sits in the slot the delegates were bound to, so a call matched by index
    // alone would have been counted here.
    EXPECT_EQ(live->hits, 0);
}

TEST_F(Lifecycle, DestroyedDuringUpdateStopsGettingCallbacksAfterTheFrame) {
    auto* a = GameObject::Create("A")->AddComponent<Probe>();
    auto* b = GameObject::Create("B")->AddComponent<Probe>();
    Frame();
    Take();
    engine::Ref<Probe> bRef = b;
    // Holds a Ref, not the pointer b, because the hook runs again in the second frame, when B is
    // gone and the Ref reads null.
    a->onUpdate = [bRef](Probe&) { engine::Object::Destroy(bRef.Get()); };
    Frame();
    EXPECT_EQ(Take(),
              (Log{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Update", "A.LateUpdate"}));
    EXPECT_EQ(a->gameObject()->GetComponent<Probe>(), a);
}

TEST_F(Lifecycle, DisabledInAwakeSkipsEnableAndStart) {
    GameObject* o = GameObject::Create("O");
    auto* p = o->AddComponent<Probe>();
    (void)p;
    Take();
    GameObject* q = GameObject::Create("Q");
    q->SetActive(false);
    auto* qp = q->AddComponent<Probe>();
    // Set while Q is inactive so that it is in place for Awake. Disabling there takes effect at
    // once, so the OnEnable that would follow is left out.
    qp->onAwake = [](Probe& self) { self.SetEnabled(false); };
    q->SetActive(true);
    EXPECT_EQ(Take(), (Log{"Q.Awake"}));
    Frame();
    EXPECT_EQ(qp->updates, 0);
}

TEST_F(Lifecycle, FindObjectOfTypeSearchesLoadedScenesAndPersistentObjects) {
    GameObject* o = GameObject::Create("kept");
    auto* p = o->AddComponent<Probe>();
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), p);
    // Moves the object to the persistent scene, so the next search has to look there too.
    engine::Object::DontDestroyOnLoad(o);
    EXPECT_EQ(o->scene(), engine::SceneManager::PersistentScene());
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), p);
    o->SetActive(false);
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<Probe>(true), p);
}

TEST_F(Lifecycle, SceneUnloadDestroysItsObjectsButNotPersistentOnes) {
    engine::Scene* second = engine::SceneManager::CreateScene("Second");
    // Made active first so that the objects created next belong to it and are caught by the
    // unload.
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(second));
    engine::Ref<Probe> temp = GameObject::Create("temp")->AddComponent<Probe>();
    engine::Ref<Probe> kept = GameObject::Create("kept")->AddComponent<Probe>();
    engine::Object::DontDestroyOnLoad(kept.Get());
    Take();
    auto op = engine::SceneManager::UnloadSceneAsync(second);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(Take(), (Log{"temp.OnDisable", "temp.OnDestroy"}));
    EXPECT_FALSE(temp);
    EXPECT_TRUE(kept);
}

TEST_F(Lifecycle, TransformHierarchyKeepsWorldPoseAndSiblingOrder) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("C");
    child->transform()->SetPosition({10, 0, 5});
    // Keeping the world pose means new local values: the world offset (0, 0, 5), with the 90
    // degree turn and the scale of 2 undone, becomes a local position of (-2.5, 0, 0), and the
    // local scale must be 0.5 for lossyScale to stay 1.
    child->transform()->SetParent(parent->transform(), true);
    engine::Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    EXPECT_NEAR(child->transform()->lossyScale().x, 1, 1e-5);
    // Rotating the parent 90 degrees about y turns its forward to +x.
    EXPECT_NEAR(parent->transform()->forward().x, 1, 1e-5);

    GameObject* second = GameObject::Create("D");
    // Joins at the end: C has index 0, so D gets 1 until SetAsFirstSibling puts it in front.
    second->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(second->transform()->GetSiblingIndex(), 1);
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), second->transform());
    EXPECT_EQ(parent->transform()->Find("C"), child->transform());
    parent->transform()->SetParent(child->transform());  // a cycle: refused
    EXPECT_EQ(parent->transform()->parent(), nullptr);
}

}  // namespace

namespace {

class SelfDestroying : public engine::Behaviour {
protected:
    void Awake() override { engine::Object::DestroyImmediate(this); }
};

TEST_F(Lifecycle, ComponentDestroyingItselfInAwakeLeavesTheRestToWake) {
    GameObject* o = GameObject::Create("O");
    o->SetActive(false);
    o->AddComponent<SelfDestroying>();
    o->AddComponent<Probe>();
    // The object loses a component while its components are being woken. The probe added after
    // that one must be neither skipped nor woken twice.
    o->SetActive(true);
    EXPECT_EQ(Take(), (Log{"O.Awake", "O.OnEnable"}));
    // On an active object Awake runs inside AddComponent, so the component is gone before the call
    // returns and the caller gets null.
    EXPECT_EQ(o->AddComponent<SelfDestroying>(), nullptr);
    EXPECT_EQ(o->components().size(), 2u) << "transform and probe";
}

}  // namespace
