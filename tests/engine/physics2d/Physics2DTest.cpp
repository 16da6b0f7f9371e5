/*
 * Exercises 2D physics through whole frames: which contacts are reported, to whom and in what
 * order, how bodies move, and how they and their transforms follow each other. Most scenes come
 * from Make, which gives each object a collider, an optional body and a ContactLog. During a Step
 * the ContactLog writes each callback it receives into one shared Log, and the tests compare those
 * lines, mostly in exact order. The log and the Physics2D settings outlive a single test, so the
 * fixture resets them, and tests with several phases clear the log between them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace physics2dtest {
namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One list for all receivers, so a test can check the order between objects and not only what each
// of them heard.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Writes "<own object> <event> <other object>" for every contact callback it gets.
class ContactLog : public engine::Behaviour {
public:
    // Details of the latest collision, kept so that a test can read them after the step has ended.
    engine::Vector2 lastNormal;
    engine::Vector2 lastRelativeVelocity;
    size_t lastContactCount = 0;
    // Both flags act inside the callback with DestroyImmediate, so the object is gone before the
    // next receiver's turn.
    bool destroyOtherOnEnter = false;
    bool destroySelfOnEnter = false;

protected:
    void OnTriggerEnter2D(Collider2D& other) override {
        // Written before anything is destroyed, since the line needs the names of both objects.
        Log().push_back(gameObject()->name + " enter " + other.gameObject()->name);
        if (destroyOtherOnEnter) engine::Object::DestroyImmediate(other.gameObject());
        // Kept last because it destroys the object this component belongs to; nothing of it may be
        // used afterwards.
        if (destroySelfOnEnter) engine::Object::DestroyImmediate(gameObject());
    }
    void OnTriggerExit2D(Collider2D& other) override {
        Log().push_back(gameObject()->name + " exit " + other.gameObject()->name);
    }
    void OnCollisionEnter2D(const engine::Collision2D& collision) override {
        Log().push_back(gameObject()->name + " collision " + collision.gameObject()->name);
        lastContactCount = collision.contactCount();
        // Without contact points there is no entry 0 to read, and lastNormal then keeps its
        // earlier value.
        if (collision.contactCount() > 0) lastNormal = collision.GetContact(0).normal;
        lastRelativeVelocity = collision.relativeVelocity();
    }
};

// None means no Rigidbody2D at all, which makes the collider a static one; the other two add a
// body and differ only in SetIsKinematic.
enum class Body { None, Kinematic, Dynamic };

class Physics2DTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics2D::ResetToDefaults();
        // Steps of 0.02 s are what the distances and angles expected below are worked out from.
        engine::Time::SetFixedDeltaTime(1.0f / 50.0f);
        Log().clear();
    }
    // Settings such as ignored layers or zero gravity would otherwise carry over to whatever runs
    // next.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Physics2D::ResetToDefaults();
    }
    // One frame of exactly one fixed step.
    void Step() { Frame(engine::Time::fixedDeltaTime()); }

    // Builds an object at z 0 with an optional body, one collider and a ContactLog. The collider
    // keeps its default size, a box of 1 by 1 or a circle of radius 0.5, so either shape reaches
    // 0.5 from its centre along the axes; the overlaps in the tests count on that.
    GameObject* Make(const std::string& name, Vector2 at, Body body, bool trigger, bool circle = false) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(Vector3(at.x, at.y, 0));
        if (body != Body::None) {
            auto* rb = o->AddComponent<Rigidbody2D>();
            rb->SetIsKinematic(body == Body::Kinematic);
        }
        Collider2D* c = nullptr;
        if (circle)
            c = o->AddComponent<CircleCollider2D>();
        else
            c = o->AddComponent<BoxCollider2D>();
        c->SetIsTrigger(trigger);
        o->AddComponent<ContactLog>();
        return o;
    }
};

// Taken together, the table says that a pair with a trigger is reported as soon as one side has a
// body, kinematic or dynamic, while two solids are reported only if at least one body is dynamic.
// Two static colliders report nothing, even if one is a trigger.
TEST_F(Physics2DTest, PairingRulesDecideWhichContactsAreReported) {
    struct Case {
        const char* what;
        Body bodyA;
        bool triggerA;
        Body bodyB;
        bool triggerB;
        const char* expected;  // what A reports, "" for nothing
    };
    const std::vector<Case> cases = {
        {"static trigger, static solid", Body::None, true, Body::None, false, ""},
        {"kinematic solid, static trigger", Body::Kinematic, false, Body::None, true, "A enter B"},
        {"kinematic trigger, static solid", Body::Kinematic, true, Body::None, false, "A enter B"},
        {"kinematic solid, kinematic trigger", Body::Kinematic, false, Body::Kinematic, true, "A enter B"},
        {"kinematic trigger, kinematic trigger", Body::Kinematic, true, Body::Kinematic, true, "A enter B"},
        {"kinematic solid, static solid", Body::Kinematic, false, Body::None, false, ""},
        {"kinematic solid, kinematic solid", Body::Kinematic, false, Body::Kinematic, false, ""},
        {"dynamic solid, static solid", Body::Dynamic, false, Body::None, false, "A collision B"},
        {"dynamic solid, kinematic solid", Body::Dynamic, false, Body::Kinematic, false, "A collision B"},
        {"dynamic solid, dynamic solid", Body::Dynamic, false, Body::Dynamic, false, "A collision B"},
        {"dynamic solid, static trigger", Body::Dynamic, false, Body::None, true, "A enter B"},
        {"dynamic trigger, static trigger", Body::Dynamic, true, Body::None, true, "A enter B"},
    };
    // Dynamic bodies would otherwise pick up speed between the two steps, and the cases should
    // differ only in body and trigger.
    engine::Physics2D::SetGravity(Vector2(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole log is compared below, so lines left from the case before would fail this one.
        Log().clear();
        GameObject* a = Make("A", Vector2(0, 0), c.bodyA, c.triggerA);
        // The box of A ends at x 0.5 and y 0.5, so a circle centred at (0.5, 0.25) overlaps it
        // from the first step.
        GameObject* b = Make("B", Vector2(0.5f, 0.25f), c.bodyB, c.triggerB, /*circle=*/true);
        Step();
        // The second step has to add nothing: a contact that was already reported is not entered
        // again.
        Step();
        std::vector<std::string> expected;
        // Turns "A enter B" into "B enter A" by swapping the first and last characters, which
        // works because both names are one letter long. An empty text means no report and is
        // skipped, as it has no characters to swap.
        if (*c.expected) {
            std::string mirrored = c.expected;
            mirrored[0] = 'B';
            mirrored[mirrored.size() - 1] = 'A';
            expected = {c.expected, mirrored};  // once each, both sides
        }
        EXPECT_EQ(Log(), expected);
        // Removed at once, so that the next pair, made at the same place, does not meet this one.
        engine::Object::DestroyImmediate(a);
        engine::Object::DestroyImmediate(b);
    }
}

TEST_F(Physics2DTest, AKinematicBodyMovedThroughATriggerEntersAndLeavesOnce) {
    // The gate covers x from 1.5 to 2.5 and the feet have radius 0.5, so they overlap while the
    // runner is between about 1 and 3.
    GameObject* gate = Make("Gate", Vector2(2, 0), Body::None, true);
    // The body is on the parent, its collider on a child: both objects hear of the contact.
    GameObject* runner = GameObject::Create("Runner");
    // Made without a body of its own; the one added to the parent below takes this collider over,
    // as the assertion confirms.
    GameObject* feet = Make("Feet", Vector2(0, 0), Body::None, false, true);
    feet->transform()->SetParent(runner->transform());
    auto* body = runner->AddComponent<Rigidbody2D>();
    body->SetIsKinematic(true);
    runner->AddComponent<ContactLog>();
    ASSERT_EQ(feet->GetComponent<Collider2D>()->attachedRigidbody(), body);

    for (int i = 1; i <= 40; ++i) {
        // Moves 0.1 a step, far less than the width of the gate, so the runner cannot skip past
        // it. It is inside for about 20 steps and ends at x 4.
        body->MovePosition(Vector2(0.1f * static_cast<float>(i), 0));
        Step();
    }
    // Six lines for the whole pass, so nothing is repeated while the runner stays inside. The gate
    // names Feet, the object with the collider, and hears of it once; on the other side the
    // collider's object is told before the body's object.
    EXPECT_THAT(Log(), ElementsAre("Gate enter Feet", "Feet enter Gate", "Runner enter Gate",
                                   "Gate exit Feet", "Feet exit Gate", "Runner exit Gate"));
    EXPECT_NEAR(runner->transform()->position().x, 4.0f, 1e-5f);
    // Feet sits at offset 0 under the runner, so it ends at the same x although only the body was
    // moved.
    EXPECT_NEAR(feet->transform()->position().x, 4.0f, 1e-5f);
    (void)gate;
}

TEST_F(Physics2DTest, AFallingBodyCollidesOnceWithTheBoxItLandsOn) {
    GameObject* ground = Make("Ground", Vector2(0, 0), Body::None, false);
    ground->GetComponent<BoxCollider2D>()->SetSize(Vector2(10, 1));
    GameObject* ball = Make("Ball", Vector2(0, 2), Body::Dynamic, false, true);
    // Same x and y as before; only z changes, to a value the simulation has no reason to produce
    // itself.
    ball->transform()->SetPosition(Vector3(0, 2, 7));
    // 100 steps are 2 seconds, enough to fall one unit and come to rest.
    for (int i = 0; i < 100; ++i) Step();
    // Still one line each after all those steps: lying on the ground does not count as a new
    // collision.
    EXPECT_THAT(Log(), ElementsAre("Ground collision Ball", "Ball collision Ground"));
    // It rests on the ground (radius 0.5 on a box 0.5 high), z untouched.
    Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.y, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
    // The ground was told the ball came down on it: the ball's velocity relative to it points down,
    // and the normal points from the ball towards the ground.
    auto* log = ground->GetComponent<ContactLog>();
    EXPECT_LT(log->lastRelativeVelocity.y, -1.0f);
    EXPECT_GE(log->lastContactCount, 1u);
    EXPECT_NEAR(log->lastNormal.y, -1.0f, 1e-3f);
}

// An impulse changes velocity by impulse divided by mass: 60 / 1 = 60, and 60 / 2 = 30 for the
// heavier body.
TEST_F(Physics2DTest, AnImpulseOf60MovesA1KgBodyAt60MetresPerSecond) {
    engine::Physics2D::SetGravity(Vector2(0, 0));
    GameObject* o = Make("Crate", Vector2(0, 0), Body::Dynamic, false);
    auto* body = o->GetComponent<Rigidbody2D>();
    body->SetDrag(0);
    // Every number below depends on this default, so the test stops here if it differs.
    ASSERT_FLOAT_EQ(body->mass(), 1.0f);
    body->AddForce(Vector2(60, 0), engine::ForceMode2D::Impulse);
    // Read before any step has run: the impulse acts on the velocity at once.
    EXPECT_NEAR(body->velocity().x, 60.0f, 1e-4f);
    Step();
    // 60 units a second for 0.02 s is 1.2 units.
    EXPECT_NEAR(o->transform()->position().x, 60.0f * engine::Time::fixedDeltaTime(), 1e-4f);
    // A 2 kg body gets half the velocity from the same impulse.
    body->SetMass(2);
    // Clears the speed left by the first impulse; otherwise the second would add to it and give
    // 90.
    body->SetVelocity(Vector2(0, 0));
    body->AddForce(Vector2(60, 0), engine::ForceMode2D::Impulse);
    EXPECT_NEAR(body->velocity().x, 30.0f, 1e-4f);
}

TEST_F(Physics2DTest, ChangingTheFixedStepChangesHowFarAStepGoes) {
    engine::Physics2D::SetGravity(Vector2(0, 0));
    GameObject* o = Make("Puck", Vector2(0, 0), Body::Dynamic, false, true);
    o->GetComponent<Rigidbody2D>()->SetVelocity(Vector2(1, 0));
    Step();
    EXPECT_NEAR(o->transform()->position().x, 0.02f, 1e-5f);
    // Step asks for the current fixed step, so the frame grows along with it and still holds
    // exactly one. At speed 1 the puck adds 0.05 to the 0.02 it has already covered.
    engine::Time::SetFixedDeltaTime(0.05f);
    Step();
    EXPECT_NEAR(o->transform()->position().x, 0.07f, 1e-5f);
}

TEST_F(Physics2DTest, BodiesAndTransformsFollowEachOther) {
    engine::Physics2D::SetGravity(Vector2(0, 0));
    GameObject* o = Make("Wheel", Vector2(0, 0), Body::Dynamic, false, true);
    o->transform()->SetPosition(Vector3(0, 0, 3));
    auto* body = o->GetComponent<Rigidbody2D>();
    // Drag on the spin would make the turn smaller than the exact angle expected below.
    body->SetAngularDrag(0);
    body->SetVelocity(Vector2(1, 0));
    body->SetAngularVelocity(90);
    Step();
    EXPECT_NEAR(o->transform()->position().x, 0.02f, 1e-5f);
    // Angular velocity is in degrees a second: 90 * 0.02 = 1.8.
    EXPECT_NEAR(o->transform()->eulerAngles().z, 1.8f, 1e-3f);
    EXPECT_FLOAT_EQ(o->transform()->position().z, 3.0f);
    // Moved by code: the body jumps there and goes on from it.
    o->transform()->SetPositionAndRotation(Vector3(10, 5, 3), engine::Quaternion::Euler(0, 0, 45));
    // Speed and spin survive the jump, so one step adds the same amounts as before: 10 + 0.02 in x
    // and 45 + 1.8 degrees.
    Step();
    EXPECT_NEAR(body->position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(body->position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(body->rotation(), 46.8f, 1e-3f);
    // The transform is read as well as the body, as the step has to carry the result back to it.
    EXPECT_NEAR(o->transform()->position().x, 10.02f, 1e-4f);
}

// Moved itself, or carried by a parent moved by code (its own transform is never touched).
TEST_F(Physics2DTest, AStaticColliderMovedByCodeMeetsWhatIsThere) {
    for (const bool byParent : {false, true}) {
        SCOPED_TRACE(byParent ? "moved by its parent" : "moved itself");
        // Kinematic, because a trigger and a solid that are both static would not be reported.
        GameObject* sentry = Make("Sentry", Vector2(0, 0), Body::Kinematic, false);
        GameObject* holder = GameObject::Create("Holder");
        GameObject* zone = Make("Zone", Vector2(5, 0), Body::None, true);
        // The holder is still at the origin, so the zone stays at x 5, now as an offset from its
        // parent.
        if (byParent) zone->transform()->SetParent(holder->transform(), true);
        Step();
        // Shows that the two do not touch at first, so the lines checked later can only come from
        // the move.
        EXPECT_THAT(Log(), IsEmpty());
        if (byParent)
            holder->transform()->SetPosition(Vector3(-4.5f, 0, 0));
        else
            zone->transform()->SetPosition(Vector3(0.5f, 0, 0));
        // Both ways put the zone at x 0.5: set directly, or as the holder's -4.5 plus the offset
        // of 5. It then covers x from 0 to 1 and overlaps the sentry, which ends at 0.5.
        Step();
        EXPECT_THAT(Log(), ElementsAre("Sentry enter Zone", "Zone enter Sentry"));
        GameObject::DestroyImmediate(zone);
        GameObject::DestroyImmediate(holder);
        GameObject::DestroyImmediate(sentry);
        // The second pass starts from an empty log, or its first check would see this pass's
        // lines.
        Log().clear();
    }
}

TEST_F(Physics2DTest, AStaticTriggerMovedOntoASleepingBodyWakesIt) {
    GameObject* ground = Make("Ground", Vector2(0, 0), Body::None, false);
    ground->GetComponent<BoxCollider2D>()->SetSize(Vector2(10, 1));
    // With its centre at 1.0 the crate's lower edge lies exactly on the ground's top at 0.5, so it
    // has no distance to fall.
    GameObject* crate = Make("Crate", Vector2(0, 1.0f), Body::Dynamic, false);
    // Far beyond the ground, which ends at x 5, so it meets nothing until it is moved.
    GameObject* zone = Make("Zone", Vector2(20, 0), Body::None, true);
    for (int i = 0; i < 200; ++i) Step();
    // The test shows something only if the crate really is asleep, so it stops here when 4 seconds
    // were not enough.
    ASSERT_FALSE(crate->GetComponent<Rigidbody2D>()->IsAwake());
    // Drops the lines from the crate meeting the ground.
    Log().clear();
    zone->transform()->SetPosition(Vector3(0, 1.0f, 0));
    Step();
    EXPECT_THAT(Log(), ElementsAre("Crate enter Zone", "Zone enter Crate"));
}

TEST_F(Physics2DTest, IgnoredLayersNeverMeet) {
    engine::Physics2D::SetGravity(Vector2(0, 0));
    engine::Physics2D::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped: the setting belongs to the pair, whichever is named first.
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(9, 8));
    GameObject* a = Make("A", Vector2(0, 0), Body::Dynamic, false);
    GameObject* b = Make("B", Vector2(0.5f, 0), Body::None, true);
    // The colliders already exist when the layers change, so the new layers have to reach them
    // before the first step.
    a->SetLayer(8);
    b->SetLayer(9);
    // B is a trigger and C a solid, so the rule is tested for both kinds of contact. They overlap
    // each other too, but as both are static that pair is not reported.
    GameObject* c = Make("C", Vector2(0.5f, 0), Body::None, false);
    c->SetLayer(9);
    Step();
    EXPECT_THAT(Log(), IsEmpty());
    // Meeting again once allowed.
    engine::Physics2D::IgnoreLayerCollision(8, 9, false);
    // Nothing has moved since; lifting the rule is enough for the overlapping pairs to be found.
    Step();
    // Compared without order, since two separate pairs start in the same step.
    EXPECT_THAT(Log(),
                ::testing::UnorderedElementsAre("A enter B", "B enter A", "A collision C", "C collision A"));
}

TEST_F(Physics2DTest, ADisabledColliderLeavesAtOnceAndReportsTheExit) {
    GameObject* probe = Make("Probe", Vector2(0, 0), Body::Kinematic, false);
    GameObject* zone = Make("Zone", Vector2(0.5f, 0), Body::None, true);
    Step();
    auto* collider = probe->GetComponent<Collider2D>();
    // The collider leaves the world right here, but the exit is written only by the next step.
    collider->SetEnabled(false);
    EXPECT_FALSE(collider->IsInWorld());
    Step();
    // Coming back counts as a new contact, so both sides are told of an enter again.
    collider->SetEnabled(true);
    EXPECT_TRUE(collider->IsInWorld());
    Step();
    EXPECT_THAT(Log(), ElementsAre("Probe enter Zone", "Zone enter Probe", "Probe exit Zone",
                                   "Zone exit Probe", "Probe enter Zone", "Zone enter Probe"));
    (void)zone;
}

// Unlike a disabled collider, a destroyed one causes no exit lines, not even for the zone that is
// still there.
TEST_F(Physics2DTest, ADestroyedColliderReportsNothingMore) {
    GameObject* probe = Make("Probe", Vector2(0, 0), Body::Kinematic, false);
    GameObject* zone = Make("Zone", Vector2(0.5f, 0), Body::None, true);
    Step();
    engine::Object::Destroy(probe);
    Step();  // the destruction happened at the end of the last frame
    Step();
    EXPECT_THAT(Log(), ElementsAre("Probe enter Zone", "Zone enter Probe"));
    (void)zone;
}

TEST_F(Physics2DTest, AReceiverDestroyedByAnEarlierCallbackIsNotCalled) {
    GameObject* probe = Make("Probe", Vector2(0, 0), Body::Kinematic, false);
    GameObject* zone = Make("Zone", Vector2(0.5f, 0), Body::None, true);
    // Whichever side hears first destroys the other: the other hears nothing, then or later.
    zone->GetComponent<ContactLog>()->destroyOtherOnEnter = true;
    // Both sides carry the flag, so whichever is told first, the other is gone before its turn.
    probe->GetComponent<ContactLog>()->destroyOtherOnEnter = true;
    Step();
    // A second line would mean that a destroyed receiver had still been called.
    ASSERT_EQ(Log().size(), 1u);
    // The survivor hears no exit either: the pair ended with the object that was destroyed.
    Step();
    EXPECT_THAT(Log(), ElementsAre("Probe enter Zone"));
}

TEST_F(Physics2DTest, AColliderThatDestroysItselfIsNotReportedToItsBodyObject) {
    GameObject* runner = GameObject::Create("Runner");
    GameObject* feet = Make("Feet", Vector2(0, 0), Body::None, false, true);
    feet->transform()->SetParent(runner->transform());
    // Added after the feet became a child, so it takes over their collider and Runner would
    // normally be told of the contact as well.
    runner->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
    runner->AddComponent<ContactLog>();
    feet->GetComponent<ContactLog>()->destroySelfOnEnter = true;
    GameObject* gate = Make("Gate", Vector2(0.5f, 0), Body::None, true);
    Step();
    Step();
    // The feet's collider is the older, so they hear first and destroy themselves: nobody is told
    // of a pair whose collider is gone, neither their body's object nor the gate.
    EXPECT_THAT(Log(), ElementsAre("Feet enter Gate"));
    // Losing its only collider does not take the body out of the world.
    EXPECT_TRUE(runner->GetComponent<Rigidbody2D>()->IsInWorld());
    (void)gate;
}

TEST_F(Physics2DTest, BodiesJoinAndLeaveTheWorldWithTheirObjects) {
    GameObject* o = Make("Crate", Vector2(0, 0), Body::Dynamic, false);
    auto* body = o->GetComponent<Rigidbody2D>();
    auto* collider = o->GetComponent<Collider2D>();
    auto& world = engine::Physics2DWorld::Get();
    // Counted relative to what the world holds now, so the test does not depend on an absolute
    // number.
    const size_t bodies = world.bodyCount();
    o->SetActive(false);
    EXPECT_FALSE(body->IsInWorld());
    EXPECT_FALSE(collider->IsInWorld());
    EXPECT_EQ(world.bodyCount(), bodies - 1);
    o->SetActive(true);
    EXPECT_TRUE(body->IsInWorld());
    // The collider must be tied to the same body again after both have left and rejoined.
    EXPECT_EQ(collider->attachedRigidbody(), body);
    // Without its body the collider stays, static.
    const size_t statics = world.staticCount();
    // Destroys only the component; the object and its collider stay.
    engine::Object::DestroyImmediate(body);
    EXPECT_TRUE(collider->IsInWorld());
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    EXPECT_EQ(world.staticCount(), statics + 1);
    // A body added later takes it over.
    auto* again = o->AddComponent<Rigidbody2D>();
    EXPECT_EQ(collider->attachedRigidbody(), again);
    // The collider is no longer counted as static once the new body has it.
    EXPECT_EQ(world.staticCount(), statics);
}

// A kinematic trigger against a static solid gives an enter; a dynamic solid against the same wall
// gives a collision. The step after the switch has to close the first contact before it reports
// the second.
TEST_F(Physics2DTest, SwitchingKinematicAndTriggerAtRunTimeChangesWhatIsReported) {
    engine::Physics2D::SetGravity(Vector2(0, 0));
    GameObject* limb = Make("Limb", Vector2(0, 0), Body::Kinematic, true);
    GameObject* wall = Make("Wall", Vector2(0.5f, 0), Body::None, false);
    Step();
    EXPECT_THAT(Log(), ElementsAre("Limb enter Wall", "Wall enter Limb"));
    Log().clear();
    // Both changes are needed for a collision: a kinematic solid against a static one would report
    // nothing.
    limb->GetComponent<Rigidbody2D>()->SetIsKinematic(false);
    limb->GetComponent<Collider2D>()->SetIsTrigger(false);
    Step();
    EXPECT_THAT(
        Log(), ElementsAre("Limb exit Wall", "Wall exit Limb", "Limb collision Wall", "Wall collision Limb"));
    (void)wall;
}

// Each setter gets a value outside its range, and afterwards the defaults must still be there.
TEST_F(Physics2DTest, BadSettingsInCodeAreRefusedAndKeepTheOldValue) {
    GameObject* o = GameObject::Create("Odd");
    auto* circle = o->AddComponent<CircleCollider2D>();
    auto* box = o->AddComponent<BoxCollider2D>();
    auto* body = o->AddComponent<Rigidbody2D>();
    // The refusals are provoked on purpose, so their messages are kept off the console.
    engine::Debug::SetStderrEnabled(false);
    circle->SetRadius(-1);
    // Only the width is bad, but the size is refused as a whole.
    box->SetSize(Vector2(0, 1));
    body->SetMass(0);
    body->SetDrag(-1);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_FLOAT_EQ(circle->radius(), 0.5f);
    EXPECT_EQ(box->size(), Vector2(1, 1));
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    EXPECT_FLOAT_EQ(body->drag(), 0.0f);
}

}  // namespace
}  // namespace physics2dtest
