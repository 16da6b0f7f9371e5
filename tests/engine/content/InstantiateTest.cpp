/*
 * Checks what Instantiate copies, what it points elsewhere and what it leaves behind, mostly on
 * the Prefabs/Crate template: a root with a child Lid and a grandchild Latch. The fixture loads
 * that template and empties the call log, so a test sees the calls made by its own copies.
 * References into the copied tree must come out pointing at the counterparts in the copy, while
 * references to anything else stay as they were. A failed copy must answer null and leave no
 * objects behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/base/Object.h"
#include "engine/content/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

namespace contenttest {
namespace {

using engine::GameObject;
using engine::Instantiate;
using engine::Resources;
using ::testing::ElementsAre;

class InstantiateTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        m_template = Resources::Load<GameObject>("Prefabs/Crate");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_template without checking it again.
        ASSERT_NE(m_template, nullptr) << Errors();
        // Loading the template logs AfterLoad entries of its own. Left in the log, they would come
        // ahead of the copy's entries and break the exact list in the wake order test.
        CallLog().clear();
    }
    // Not owned here: the resource cache owns the template.
    GameObject* m_template = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeAndPointsInternalReferencesAtTheCopy) {
    GameObject* outside = GameObject::Create("Outside");
    Mover* original = m_template->GetComponent<Mover>();
    original->m_targets.push_back(outside);  // a reference out of the tree
    // Any value but 0 will do: the copy must show the field's default, not this.
    original->m_unsaved = 42;

    GameObject* copy = Instantiate(m_template);
    ASSERT_NE(copy, nullptr) << Errors();
    EXPECT_EQ(copy->name, "Crate(Clone)");
    EXPECT_EQ(copy->scene(), engine::SceneManager::GetActiveScene());
    EXPECT_TRUE(copy->CompareTag("Enemy"));
    EXPECT_EQ(copy->layer(), m_template->layer());
    ASSERT_EQ(copy->children().size(), 1u);
    GameObject* lid = copy->children()[0].get();
    GameObject* latch = lid->children()[0].get();
    EXPECT_EQ(lid->name, "Lid");
    EXPECT_EQ(latch->name, "Latch");
    EXPECT_FALSE(latch->activeSelf());
    EXPECT_EQ(lid->transform()->localPosition(), engine::Vector3(0, 0.5f, 0));
    EXPECT_EQ(copy->transform()->localScale(), engine::Vector3(3, 3, 3));

    Mover* m = copy->GetComponent<Mover>();
    ASSERT_NE(m, original);
    EXPECT_EQ(m->m_label, "crate");
    EXPECT_EQ(m->m_count, 3);
    EXPECT_EQ(m->m_unsaved, 0);  // not described, not copied
    // Three kinds of reference are mapped here, to an object, a component and a transform, each to
    // the same place in the copied tree.
    EXPECT_EQ(m->m_target.Get(), lid);
    EXPECT_EQ(m->m_buddy.Get(), lid->GetComponent<Mover>());
    EXPECT_EQ(m->m_anchor.Get(), latch->transform());
    // Two entries come from the template and the third is the one pushed above; their order is
    // kept.
    ASSERT_EQ(m->m_targets.size(), 3u);
    EXPECT_EQ(m->m_targets[0].Get(), lid);
    EXPECT_EQ(m->m_targets[1].Get(), latch);
    EXPECT_EQ(m->m_targets[2].Get(), outside);
    EXPECT_EQ(m->m_path[0].marker.Get(), latch);               // inside a struct in a list
    EXPECT_EQ(m->m_palette.Get(), original->m_palette.Get());  // assets are outside every tree

    // The template keeps pointing into itself.
    EXPECT_EQ(original->m_target.Get(), m_template->children()[0].get());
}

TEST_F(InstantiateTest, TheCopyWakesInTreeOrderAfterItsFieldsAreSet) {
    // Both AfterLoad calls come before the first Awake, so the whole tree has its fields by the
    // time anything wakes. Awake and OnEnable then run as a pair for the crate before the lid gets
    // its own.
    Instantiate(m_template);
    // The latch (inactive) holds no recorder; the template never wakes.
    EXPECT_THAT(CallLog(), ElementsAre("AfterLoad crate", "AfterLoad lid", "Awake Crate(Clone) crate",
                                       "OnEnable Crate(Clone) crate", "Awake Lid lid", "OnEnable Lid lid"));
    EXPECT_FALSE(m_template->GetComponent<Mover>()->IsAwake());
}

TEST_F(InstantiateTest, PersistentCallsFollowTheCopyAndListenersStayBehind) {
    Mover* original = m_template->GetComponent<Mover>();
    int runtimeCalls = 0;
    original->m_onDone.AddListener([&runtimeCalls]() { ++runtimeCalls; });

    GameObject* copy = Instantiate(m_template);
    Mover* m = copy->GetComponent<Mover>();
    // The Receiver sits on the latch, two levels down.
    Receiver* copiedReceiver = copy->children()[0]->children()[0]->GetComponent<Receiver>();
    Receiver* templateReceiver = m_template->children()[0]->children()[0]->GetComponent<Receiver>();
    EXPECT_EQ(m->m_onDone.listenerCount(), 0u);
    ASSERT_EQ(m->m_onDone.GetPersistentEventCount(), 1u);
    EXPECT_EQ(m->m_onDone.GetPersistentTarget(0), copiedReceiver);

    // The latch is inactive, yet the call still reaches its Receiver: a persistent call does not
    // depend on the target being active.
    m->m_onDone.Invoke();
    EXPECT_EQ(copiedReceiver->pings, 1);
    EXPECT_EQ(templateReceiver->pings, 0);
    EXPECT_EQ(runtimeCalls, 0);
}

TEST_F(InstantiateTest, ParentAndWorldPositionStays) {
    GameObject* holder = GameObject::Create("Holder");
    // An offset and a scale make the two ways of parenting give different numbers.
    holder->transform()->SetLocalPosition({10, 0, 0});
    holder->transform()->SetLocalScale({2, 2, 2});

    // Without the flag the template's local values are kept: local (0, 1, 0) under this holder
    // lies at (10, 2, 0) in the world.
    GameObject* local = Instantiate(m_template, holder->transform());
    EXPECT_EQ(local->parent(), holder);
    EXPECT_EQ(local->transform()->localPosition(), engine::Vector3(0, 1, 0));
    EXPECT_EQ(holder->transform()->GetChild(0), local->transform());

    // With the flag the world values are kept instead, so the local ones must make up for the
    // holder: x becomes (0 - 10) / 2 = -5, y becomes 1 / 2 = 0.5, and the scale 3 / 2 = 1.5.
    GameObject* world = Instantiate(m_template, holder->transform(), true);
    EXPECT_EQ(world->transform()->position(), engine::Vector3(0, 1, 0));
    EXPECT_EQ(world->transform()->lossyScale(), engine::Vector3(3, 3, 3));

    GameObject* placed =
        Instantiate(m_template, engine::Vector3(5, 5, 5), engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(placed->transform()->position(), engine::Vector3(5, 5, 5));
    EXPECT_EQ(placed->transform()->rotation(), engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(placed->parent(), nullptr);
}

TEST_F(InstantiateTest, AComponentOfTheTemplateAnswersItsCounterpart) {
    const Receiver* receiver = m_template->children()[0]->children()[0]->GetComponent<Receiver>();
    // The source may be const; the answer is the matching component on the new object, and it can
    // be changed.
    Receiver* copied = Instantiate(receiver);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, receiver);
    // The whole object the component is on is copied, as a root of its own.
    EXPECT_EQ(copied->gameObject()->name, "Latch(Clone)");
    EXPECT_EQ(copied->gameObject()->parent(), nullptr);
}

TEST_F(InstantiateTest, ACopyOfAnObjectOfTheSceneWorksTheSame) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Good")) << Errors();
    GameObject* player = engine::SceneManager::GetActiveScene()->GetRootGameObjects()[0];
    GameObject* copy = Instantiate(player);
    Mover* m = copy->GetComponent<Mover>();
    EXPECT_EQ(m->m_buddy.Get(), copy->children()[0]->children()[0]->GetComponent<Mover>());
    // The root list is read again after the copy was made, and the Camera must still be at index
    // 1.
    EXPECT_EQ(m->m_target.Get(), engine::SceneManager::GetActiveScene()->GetRootGameObjects()[1]);  // Camera
    EXPECT_EQ(copy->transform()->position(), player->transform()->position());

    // Copied onScore calls target the copy: SetActive wakes the copy's hat, not the scene's.
    m->m_onScore.Invoke(4);
    EXPECT_TRUE(copy->children()[1]->activeSelf());
    EXPECT_FALSE(player->children()[1]->activeSelf());
    EXPECT_EQ(copy->GetComponent<Receiver>()->count, 4);
    EXPECT_EQ(player->GetComponent<Receiver>()->count, 0);
}

// Not registered with the type registry.
class Unknown : public engine::Behaviour {};

TEST_F(InstantiateTest, AnUnregisteredComponentStopsTheCopy) {
    GameObject* source = GameObject::Create("Source");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(source->transform());
    child->AddComponent<Unknown>();
    // Counted once the source tree exists, so an equal count afterwards means the failed copy left
    // nothing half built.
    const int before = engine::Object::LiveObjectCount();
    EXPECT_EQ(Instantiate(source), nullptr);
    EXPECT_EQ(engine::Object::LiveObjectCount(), before);
    EXPECT_THAT(Errors(), ::testing::HasSubstr("holds a Unknown, which the type registry cannot create"));
    // A bare nullptr has no type to choose the kind of source by, hence the cast. A null source
    // gives null.
    EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace contenttest
