// Cameras given bad lens settings, odd points and odd rotations: the projection and every
// conversion stay finite, and Camera::main picks a stable camera.
#include <cfloat>
#include <cmath>
#include <functional>

#include "RenderFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Behaviour.h"

namespace enginetest {
namespace {

using engine::Camera;
using engine::Quaternion;
using engine::Vector3;

// NaN and both infinities fail this, so a conversion that divided by zero does not slip through.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool FiniteMatrix(const engine::Mat4& m) {
    for (float e : m)
        if (!std::isfinite(e)) return false;
    return true;
}

// EXPECT_NEAR fails when the difference is NaN, so a NaN component is caught here too and needs no
// separate Finite check.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Each case gets a camera of its own, so a value that one setter leaves behind cannot hide or
// cause a failure in the next case. `what` is streamed into the checks to tell which case failed.
TEST_F(RenderTest, BadLensSettingsLeaveAProjectionThatWorks) {
    struct Case {
        const char* what;
        std::function<void(Camera&)> set;
    };
    const Case cases[] = {
        {"field of view 0", [](Camera& c) { c.SetFieldOfView(0); }},
        {"field of view 180", [](Camera& c) { c.SetFieldOfView(180); }},
        {"negative field of view", [](Camera& c) { c.SetFieldOfView(-30); }},
        {"field of view NaN", [](Camera& c) { c.SetFieldOfView(NAN); }},
        {"field of view infinite", [](Camera& c) { c.SetFieldOfView(INFINITY); }},
        {"near 0", [](Camera& c) { c.SetNearClipPlane(0); }},
        {"negative near", [](Camera& c) { c.SetNearClipPlane(-1); }},
        {"near NaN", [](Camera& c) { c.SetNearClipPlane(NAN); }},
        {"near far away", [](Camera& c) { c.SetNearClipPlane(1e6f); }},
        {"near at the float limit", [](Camera& c) { c.SetNearClipPlane(FLT_MAX); }},
        {"far before near", [](Camera& c) { c.SetFarClipPlane(0.001f); }},
        {"far at the float limit", [](Camera& c) { c.SetFarClipPlane(FLT_MAX); }},
        {"near past far",
         [](Camera& c) {
             // The order matters: far comes down to 5 first, so that near at 50 lands past it. The
             // other way round would test a far plane set before near, which is a case of its own
             // above.
             c.SetFarClipPlane(5);
             c.SetNearClipPlane(50);
         }},
    };
    for (const Case& c : cases) {
        // The log exists before the bad value is set. Nothing here reads it, so a case may report
        // an error or correct the value silently; only the resulting camera counts.
        ErrorLog log;
        Camera* camera = MakeCamera();
        c.set(*camera);
        // Comparisons with NaN are false, so these bounds also fail for a setter that stored NaN.
        // That holds for the clip planes below as well.
        EXPECT_GT(camera->fieldOfView(), 0) << c.what;
        EXPECT_LT(camera->fieldOfView(), 180) << c.what;
        EXPECT_GT(camera->nearClipPlane(), 0) << c.what;
        EXPECT_GT(camera->farClipPlane(), camera->nearClipPlane()) << c.what;
        EXPECT_TRUE(FiniteMatrix(camera->ViewProjection())) << c.what;
        // A point in the middle of the view range projects to the middle of the view.
        const float d = camera->nearClipPlane() + (camera->farClipPlane() - camera->nearClipPlane()) / 2;
        // The depth is near plus half the range rather than half of near plus far: with both
        // planes close to FLT_MAX the sum would overflow to infinity, while the difference stays
        // in range.
        const Vector3 v = camera->WorldToViewportPoint({0, 0, d});
        EXPECT_TRUE(Finite(v)) << c.what;
        EXPECT_NEAR(v.x, 0.5f, 1e-4f) << c.what;
        EXPECT_TRUE(Finite(camera->ViewportToWorldPoint({0.25f, 0.75f, d}))) << c.what;
        engine::GameObject::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(RenderTest, ADepthThatIsNotANumberIsRefused) {
    ErrorLog log;
    Camera* camera = MakeCamera();
    camera->SetDepth(-2);
    // A valid depth other than zero goes in first, so the check can tell a refused NaN (still -2)
    // from one that reset the depth to 0.
    camera->SetDepth(NAN);
    EXPECT_EQ(camera->depth(), -2);
    // Exactly one error means that the valid -2 was taken silently and the NaN was reported once.
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(RenderTest, ConversionsOfPointsAtBehindAndBesideTheCameraStayFinite) {
    Camera* camera = MakeCamera();
    struct Case {
        const char* what;
        // A value of 0 goes through SetFieldOfView like any other, and the camera is left with an
        // angle above 0, as the bad lens test demands.
        float fov;
        Vector3 world;
    };
    // 1e-40f is below the smallest normal float, about 1.2e-38, and its reciprocal, 1e40, is above
    // the largest, about 3.4e38. Dividing by such a depth can give infinity, and 0 times infinity
    // is NaN, which is why the point exactly on the axis is a case too.
    const Case cases[] = {
        {"at the camera", 60, {0, 0, 0}},
        {"beside the camera, in its plane", 60, {3, 0, 0}},
        {"behind", 60, {1, 2, -5}},
        {"a hair ahead on the axis", 60, {0, 0, 1e-40f}},
        {"a hair ahead, narrowest lens", 0, {0, 0, 1e-40f}},
        {"a hair ahead and aside, narrowest lens", 0, {1e-30f, 0, 1e-40f}},
    };
    for (const Case& c : cases) {
        camera->SetFieldOfView(c.fov);
        const Vector3 v = camera->WorldToViewportPoint(c.world);
        // Infinity is let through for x and y, since a point beside the camera may lie endlessly
        // far off the view; NaN is not. The depth z has to be finite.
        EXPECT_TRUE(!std::isnan(v.x) && !std::isnan(v.y) && std::isfinite(v.z)) << c.what << ": " << v;
        const Vector3 s = camera->WorldToScreenPoint(c.world);
        EXPECT_TRUE(!std::isnan(s.x) && !std::isnan(s.y)) << c.what << ": " << s;
    }
    // Behind the camera: z says so.
    camera->SetFieldOfView(60);
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, -4}).z, 0);
    // The centre of the screen is the ray straight ahead, from the near plane, also for a point at
    // the camera's own place (z = 0).
    const engine::Ray ray = camera->ScreenPointToRay({W / 2.0f, H / 2.0f, 0});
    ExpectNear(ray.direction, Vector3::forward());
    // The camera stands at the origin looking along +z, so the z of the ray's origin is the near
    // distance itself.
    EXPECT_NEAR(ray.origin.z, camera->nearClipPlane(), 1e-5f);
    // At depth 0 the view has shrunk to a point, so the answer is the camera's position.
    ExpectNear(camera->ScreenToWorldPoint({W / 2.0f, H / 2.0f, 0}), Vector3::zero());
}

TEST_F(RenderTest, AViewportOfNoSizeStillConverts) {
    Camera* camera = MakeCamera();
    // In order: no size, a negative size, a rect wholly outside the target, and NaN throughout.
    for (const engine::Rect& r : {engine::Rect(0.5f, 0.5f, 0, 0), engine::Rect(0.2f, 0.2f, -0.5f, -0.5f),
                                  engine::Rect(2, 2, 1, 1), engine::Rect(NAN, NAN, NAN, NAN)}) {
        camera->SetRect(r);
        const engine::Rect got = camera->rect();
        EXPECT_GE(got.width, 0);
        EXPECT_GE(got.height, 0);
        // Written as comparisons that must hold, so a NaN left in the rect fails them.
        EXPECT_TRUE(got.x >= 0 && got.xMax() <= 1 && got.y >= 0 && got.yMax() <= 1);
        EXPECT_TRUE(Finite(camera->ScreenToViewportPoint({10, 10, 3})));
        EXPECT_TRUE(Finite(camera->WorldToScreenPoint({1, 1, 5})));
        const engine::Ray ray = camera->ScreenPointToRay({10, 10, 0});
        EXPECT_TRUE(Finite(ray.direction));
        // A direction of zero length would pass the finite check above; the length check rules it
        // out.
        EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
        EXPECT_TRUE(FiniteMatrix(camera->ViewProjection()));
        EXPECT_TRUE(std::isfinite(camera->aspect()) && camera->aspect() > 0);
    }
}

// Rotations are kept as set; a quaternion that is not of unit length still means its rotation.
TEST_F(RenderTest, ARotationOfTheWrongLengthMeansTheSameView) {
    Camera* camera = MakeCamera();
    const Quaternion turned = Quaternion::Euler(30, 90, 0);  // looking along +x, tipped down
    camera->transform()->SetRotation(turned);
    // Five units straight ahead: tipped down by 30 degrees, that is y = -5 * sin(30°) = -2.5 and x
    // = 5 * cos(30°), about 4.33.
    const Vector3 ahead = turned * Vector3(0, 0, 5);
    // The matrix and the screen point are taken while the rotation still has unit length, as the
    // reference for the scaled ones.
    const auto unitProjection = camera->ViewProjection();
    const Vector3 unitScreen = camera->WorldToScreenPoint({5, 1, 2});
    // Rotating a vector with the plain q * v * conjugate(q) grows it by the squared length: a
    // scale of 2 would put a point 4 times as far away, 0.25 would bring it to a sixteenth. Both
    // scales are powers of two, so the multiplication adds no rounding.
    for (float scale : {2.0f, 0.25f}) {
        camera->transform()->SetRotation(
            {turned.x * scale, turned.y * scale, turned.z * scale, turned.w * scale});
        ExpectNear(camera->WorldToViewportPoint(ahead), {0.5f, 0.5f, 5});
        ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, 5}), ahead);
        ExpectNear(camera->WorldToScreenPoint({5, 1, 2}), unitScreen);
        const auto projection = camera->ViewProjection();
        for (size_t i = 0; i < projection.size(); ++i)
            EXPECT_NEAR(projection[i], unitProjection[i], 1e-4f) << i;
    }
}

TEST_F(RenderTest, MainCameraAmongSeveralTaggedIsTheFirstEnabledOne) {
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    Camera* third = MakeCamera();
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second) << "the next in enable order, not the last";
    first->SetEnabled(true);
    // The order is now second, third, first. The steps below take away the front one each time,
    // first by its tag and then by destroying it.
    EXPECT_EQ(Camera::main(), second) << "enabled again, it goes to the back";
    second->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), third);
    engine::GameObject::DestroyImmediate(third->gameObject());
    EXPECT_EQ(Camera::main(), first);
}

// Destroys the camera's object from inside the frame, at once or at the end of it.
class CameraKiller : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> victim;
    bool immediate = false;

protected:
    void LateUpdate() override {
        // The frames after the kill run this again, when the victim is gone; a null Get() then
        // means there is nothing to do.
        if (engine::GameObject* o = victim.Get()) {
            if (immediate)
                engine::GameObject::DestroyImmediate(o);
            else
                engine::Object::Destroy(o);
        }
    }
};

TEST_F(RenderTest, ACameraDestroyedDuringTheFrameIsDroppedCleanly) {
    // The deferred Destroy and the immediate one must end alike: after the one frame in which the
    // kill happens, no camera and no live brain is left.
    for (bool immediate : {false, true}) {
        Camera* camera = MakeCamera();
        camera->gameObject()->AddComponent<engine::CameraBrain>();
        // Something to draw in front of the camera, so the frame that loses it is not an empty
        // one.
        MakeCube({0, 0, 5}, MakeMaterial(engine::Color::red()));
        auto* killer = engine::GameObject::Create("Killer")->AddComponent<CameraKiller>();
        killer->victim = camera->gameObject();
        killer->immediate = immediate;
        Frame();
        EXPECT_EQ(Camera::main(), nullptr) << immediate;
        EXPECT_EQ(Camera::allCamerasCount(), 0) << immediate;
        EXPECT_TRUE(engine::CameraBrain::allLive().empty()) << immediate;
        // Frames without a camera have to run as well, with the cube still in the scene.
        Frames(2);
        // The killer goes before the next round, which makes its own.
        engine::GameObject::DestroyImmediate(killer->gameObject());
    }
}

}  // namespace
}  // namespace enginetest
