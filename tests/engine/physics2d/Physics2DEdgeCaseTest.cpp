/*
 * Feeds the 2D physics awkward input and checks that poses stay finite, sizes survive mirroring
 * and oversized solver settings are refused. The fixture subscribes a listener to the debug log
 * and counts the errors it delivers, so a test can ask both that a bad value was reported and that
 * the simulation went on. Scenes are built from falling circles and wide static boxes, then
 * advanced by frames of one fifth of a tenth of a second. Physics settings are global, so they are
 * put back to their defaults before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class Physics2DEdgeCaseTest : public enginetest::EngineTest {
protected:
    // The listener is subscribed last, so errors logged while the engine is being set up do not
    // count towards m_errors.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics2D::ResetToDefaults();
        engine::Time::SetFixedDeltaTime(1.0f / 50.0f);
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    // The listener's lambda captures this fixture, so it has to be unsubscribed before the fixture
    // goes away. The global settings are restored last, after the engine's own teardown.
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::Physics2D::ResetToDefaults();
        engine::Time::SetFixedDeltaTime(1.0f / 50.0f);
    }
    // Each frame lasts 0.02 s, the same as the fixed step chosen in SetUp, so 100 steps stand for
    // 2 s of simulated time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Frame(1.0 / 50.0);
    }
    // The object is placed before its components are added, so collider and body start out at the
    // given point. The body is left dynamic and falls under gravity.
    static Rigidbody2D* Ball(const std::string& name, Vector2 at) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition({at.x, at.y, 0});
        o->AddComponent<engine::CircleCollider2D>();
        return o->AddComponent<Rigidbody2D>();
    }
    // There is no Rigidbody2D here, which makes the box static. It is 1 high and centred on the
    // point, so at y = -1 its top is at -0.5 and a ball of radius 0.5 comes to rest at y = 0.
    static GameObject* Ground(Vector2 at) {
        GameObject* o = GameObject::Create("Ground");
        o->transform()->SetPosition({at.x, at.y, 0});
        o->AddComponent<engine::BoxCollider2D>()->SetSize({20, 1});
        return o;
    }

    // Counts messages of type Error alone; the comparison adds 1 for an error and 0 for warnings
    // or plain logs.
    int m_errors = 0;
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string&, const std::string&, engine::LogType type) {
            m_errors += type == engine::LogType::Error;
        }};
};

TEST_F(Physics2DEdgeCaseTest, TransformsMovedToNothingAreNotTakenIntoTheWorld) {
    Ground({0, -1});
    Rigidbody2D* lost = Ball("Lost", {0, 2});
    Rigidbody2D* other = Ball("Other", {3, 2});
    GameObject* wall = Ground({0, -5});
    Steps(1);
    // The transforms go bad after the first step, when body and wall are already in the world, so
    // this covers the path that carries later moves into it. The wall covers the same path for a
    // static collider.
    lost->transform()->SetPosition({NaN, 0, 0});
    wall->transform()->SetPosition({Inf, 0, 0});
    Steps(10);
    EXPECT_GE(m_errors, 1);
    EXPECT_TRUE(Finite(other->transform()->position()));
    // The transform was given NaN, yet the body must still hold its own finite position.
    EXPECT_TRUE(std::isfinite(lost->position().x));
    // Put back, it falls onto the ground as before.
    lost->transform()->SetPosition({-3, 2, 0});
    // The ground reaches from x = -10 to 10, so x = -3 is still above it. Coming to rest near 0
    // shows that the body recovered and still collides.
    Steps(100);
    EXPECT_NEAR(lost->position().y, 0, 0.1f);
}

// Here the position is already bad when the components are added, so there is no earlier good pose
// to keep. A body and a static collider are both tried, as they enter the world differently.
TEST_F(Physics2DEdgeCaseTest, ABodyEnabledAtANonFinitePlaceStartsAtTheOrigin) {
    GameObject* o = GameObject::Create("Nowhere");
    o->transform()->SetPosition({NaN, Inf, 0});
    o->AddComponent<engine::CircleCollider2D>();
    auto* body = o->AddComponent<Rigidbody2D>();
    GameObject* s = GameObject::Create("StaticNowhere");
    s->transform()->SetPosition({Inf, 0, 0});
    s->AddComponent<engine::BoxCollider2D>();
    Steps(3);
    EXPECT_GE(m_errors, 1);
    EXPECT_TRUE(std::isfinite(body->position().x) && std::isfinite(body->position().y));
    // The transform itself held NaN and infinity, so a finite value here means the body's pose was
    // written back over it.
    EXPECT_TRUE(Finite(o->transform()->position()));
}

TEST_F(Physics2DEdgeCaseTest, ExtremeMassesAndScalesKeepPosesFinite) {
    Ground({0, -1});
    // 3e38 is just under the largest float, about 3.4e38, so merely doubling it overflows to
    // infinity. The tiny mass strains the other end, where its inverse is 1e30.
    for (float mass : {1e-30f, 1e30f, 3e38f}) {
        SCOPED_TRACE(mass);
        Rigidbody2D* a = Ball("A", {0, 0.2f});
        a->SetMass(mass);
        // The centres are 0.5 apart and the radii add up to 1, so the balls overlap from the start
        // and the solver has to push very unequal masses apart.
        Rigidbody2D* b = Ball("B", {0.5f, 0.2f});
        Steps(20);
        EXPECT_TRUE(Finite(a->transform()->position()));
        EXPECT_TRUE(Finite(a->transform()->rotation()));
        EXPECT_TRUE(Finite(b->transform()->position()));
        // Destroyed at once rather than at the end of a frame, so the next mass does not start
        // among the old balls.
        engine::Object::DestroyImmediate(a->gameObject());
        engine::Object::DestroyImmediate(b->gameObject());
    }
    // The scales are a flat zero, NaN, a size whose square overflows a float, and a mirrored one.
    // Ball and ground get the same scale, so both collider shapes meet it.
    for (Vector3 scale :
         {Vector3(0, 0, 1), Vector3(NaN, 1, 1), Vector3(1e30f, 1e30f, 1), Vector3(-2, -2, 1)}) {
        Rigidbody2D* ball = Ball("Ball", {0, 3});
        ball->transform()->SetLocalScale(scale);
        GameObject* box = Ground({0, 0});
        box->transform()->SetLocalScale(scale);
        Steps(5);
        EXPECT_TRUE(Finite(ball->transform()->position()));
        engine::Object::DestroyImmediate(ball->gameObject());
        engine::Object::DestroyImmediate(box);
    }
}

TEST_F(Physics2DEdgeCaseTest, MirroredCollidersKeepTheirSize) {
    // A sprite flipped by a negative scale is as big as it was.
    GameObject* ground = Ground({0, -1});
    ground->transform()->SetLocalScale({-1, 1, 1});
    Rigidbody2D* ball = Ball("Ball", {0, 2});
    ball->transform()->SetLocalScale({-1, -1, 1});
    // The ball rests at 0 just when both sizes count as positive: ground top at -1 + 0.5, plus the
    // radius of 0.5.
    Steps(100);
    EXPECT_NEAR(ball->position().y, 0, 0.05f);
}

// Each call has one acceptable count and one absurd one, so both parameters are checked. Each
// refusal logs one error, and the counts stay at 8 and 3.
TEST_F(Physics2DEdgeCaseTest, IterationCountsThatWouldStallEveryStepAreRefused) {
    engine::Physics2D::SetIterations(2000000000, 3);
    engine::Physics2D::SetIterations(8, 2000000000);
    EXPECT_EQ(m_errors, 2);
    EXPECT_EQ(engine::Physics2D::velocityIterations(), 8);
    EXPECT_EQ(engine::Physics2D::positionIterations(), 3);
    // A large count is still accepted. TearDown restores the defaults, so later tests do not pay
    // for it.
    engine::Physics2D::SetIterations(1000, 1000);
    EXPECT_EQ(engine::Physics2D::velocityIterations(), 1000);
}

}  // namespace
