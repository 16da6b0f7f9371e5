// Follow bindings on a curved path, and blends between cameras that share a look-at target.
#include <cmath>

#include "VirtualCameraFixture.h"
#include "engine/base/Quaternion.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

namespace enginetest {
namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::VirtualCamera;
using Mode = engine::VirtualCamera::BindingMode;
using Style = engine::CameraBlendDefinition::Style;

constexpr float PI = 3.14159265f;
constexpr float DT = 1.0f / 60.0f;

class VirtualCameraBindingTest : public VirtualCameraFixture {
protected:
    void SetUp() override {
        VirtualCameraFixture::SetUp();
        m_runner = engine::GameObject::Create("Runner");
    }
    // A runner at `angle` radians along a circle of radius R round the origin, facing along it.
    void PlaceOnCircle(float angle) {
        m_runner->transform()->SetPosition({R * std::sin(angle), 0, R - R * std::cos(angle)});
        m_runner->transform()->SetRotation(Quaternion::Euler(0, angle * 180 / PI, 0));
    }
    // Degrees between the level direction from the runner to the camera and the runner's back.
    float AngleOffBehind() const {
        const Vector3 back = -m_runner->transform()->forward();
        Vector3 toCamera = CameraAt() - m_runner->transform()->position();
        toCamera.y = 0;
        return Vector3::Angle(back, toCamera);
    }
    static constexpr float R = 20;
    engine::GameObject* m_runner = nullptr;
};

TEST_F(VirtualCameraBindingTest, OnAQuarterCircleTheHeadingBoundCameraStaysBehind) {
    MakeBrain(Style::Cut, 0);
    VirtualCamera* v = MakeVcam("Follow", 10, {0, 0, 0});
    v->SetFollow(m_runner->transform());
    v->SetLookAt(m_runner->transform());
    v->SetFollowOffset({0, 2, -6});
    const float damping = 0.3f, yawDamping = 0.4f;
    v->SetDamping({damping, damping, damping});
    v->SetYawDamping(yawDamping);
    v->SetBindingMode(Mode::LockToTargetWithWorldUp);

    // A quarter circle in 3 s: the heading turns at a steady rate, so a damped camera trails it by
    // no more than the turn in the damping times.
    const float seconds = 3, rate = (PI / 2) / seconds;
    const float allowed = rate * (damping + yawDamping) * 180 / PI;
    const int frames = static_cast<int>(seconds / DT);
    PlaceOnCircle(0);
    Frame(DT);
    EXPECT_NEAR(AngleOffBehind(), 0, 1e-3) << "the first step snaps behind";
    float worst = 0;
    for (int i = 1; i <= frames; ++i) {
        PlaceOnCircle(rate * DT * static_cast<float>(i));
        Frame(DT);
        worst = std::max(worst, AngleOffBehind());
        const float distance = Vector3::Distance(CameraAt(), m_runner->transform()->position());
        EXPECT_NEAR(distance, std::sqrt(40.0f), 1.5f) << "frame " << i << ": keeps its distance";
        EXPECT_NEAR(CameraAt().y, 2, 0.05f) << "frame " << i;
    }
    EXPECT_LE(worst, allowed);
    EXPECT_GT(worst, 0.1f) << "damped, not rigid";
    EXPECT_LT(Quaternion::Angle(v->bindingFrame(), Quaternion::Euler(0, 90, 0)), allowed)
        << "the frame has turned with the runner";
    // Standing still at the end, it settles exactly behind.
    Frames(120, DT);
    EXPECT_NEAR(AngleOffBehind(), 0, 0.05f);
    EXPECT_NEAR(CameraAt().x, R - 6, 1e-2) << "behind a runner heading +x is on -x";

    // Offsets in world axes leave the camera on world -z of the runner: a quarter turn off behind.
    v->SetBindingMode(Mode::WorldSpace);
    Frame(DT);
    EXPECT_NEAR(AngleOffBehind(), 90, 0.5f);
}

TEST_F(VirtualCameraBindingTest, BindingFramesAndTheirDamping) {
    MakeBrain(Style::Cut, 0);
    VirtualCamera* v = MakeVcam("Follow", 10, {0, 0, 0});
    v->SetFollow(m_runner->transform());
    v->SetFollowOffset({1, 2, -6});
    v->SetDamping({0, 0, 0});
    const Quaternion pitched = Quaternion::Euler(-30, 90, 0);  // heading +x, nose up
    m_runner->transform()->SetPositionAndRotation({5, 1, 5}, pitched);
    struct Case {
        Mode mode;
        Vector3 expected;
    };
    const Vector3 runner(5, 1, 5);
    const Case cases[] = {
        {Mode::WorldSpace, runner + Vector3(1, 2, -6)},
        // Heading +x: right is -z, back is -x; the pitch is left out.
        {Mode::LockToTargetWithWorldUp, runner + Vector3(-6, 2, -1)},
        {Mode::LockToTarget, runner + pitched * Vector3(1, 2, -6)},
    };
    for (const Case& c : cases) {
        v->SetBindingMode(c.mode);
        Frame(DT);
        EXPECT_LT(Vector3::Distance(CameraAt(), c.expected), 1e-4f) << static_cast<int>(c.mode);
        // Without damping the camera is rigidly on the target's frame as it turns.
        m_runner->transform()->SetRotation(Quaternion::Euler(0, 180, 0) * pitched);
        Frame(DT);
        const Vector3 turned = c.mode == Mode::WorldSpace ? runner + Vector3(1, 2, -6)
                               : c.mode == Mode::LockToTargetWithWorldUp
                                   ? runner + Vector3(6, 2, 1)
                                   : runner + m_runner->transform()->rotation() * Vector3(1, 2, -6);
        EXPECT_LT(Vector3::Distance(CameraAt(), turned), 1e-3f) << static_cast<int>(c.mode);
        m_runner->transform()->SetRotation(pitched);
    }

    // Yaw damping: after one damping time the frame has turned all but 1% of a sudden quarter turn.
    v->SetBindingMode(Mode::LockToTargetWithWorldUp);
    v->SetYawDamping(0.5f);
    m_runner->transform()->SetRotation(Quaternion::identity());
    Frame(DT);  // the change of mode snaps
    m_runner->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Frames(30, DT);
    const float left = Quaternion::Angle(v->bindingFrame(), Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(left, 0.9f, 0.05f) << "1% of 90 degrees left";

    // A target looking straight up has no heading: the last one holds, nothing breaks.
    m_runner->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));
    Frames(5, DT);
    EXPECT_TRUE(std::isfinite(CameraAt().x) && std::isfinite(CameraAt().z));
    EXPECT_LT(Quaternion::Angle(v->bindingFrame(), Quaternion::Euler(0, 90, 0)), 1.0f);
}

TEST_F(VirtualCameraBindingTest, ABlendBetweenCamerasOnOneTargetKeepsItOnScreen) {
    engine::CameraBrain* brain = MakeBrain(Style::EaseInOut, 1.5f);
    // Behind the runner, and ahead of it to the side: a straight line between them passes close by
    // the runner, looking away from it half way.
    VirtualCamera* behind = MakeVcam("Behind", 10, {0, 0, 0});
    VirtualCamera* ahead = MakeVcam("Ahead", 5, {0, 0, 0});
    behind->SetFollowOffset({0, 2, -7});
    ahead->SetFollowOffset({4, 1.5f, 6});
    for (VirtualCamera* v : {behind, ahead}) {
        v->SetFollow(m_runner->transform());
        v->SetLookAt(m_runner->transform());
        v->SetDamping({0.2f, 0.2f, 0.2f});
        v->SetRotationDamping(0.1f);
    }
    Frames(30, DT);
    ahead->SetPriority(20);
    int blending = 0;
    float z = 0;
    for (int i = 0; i < 120; ++i) {
        z += 8 * DT;  // running along +z
        m_runner->transform()->SetPosition({0, 0, z});
        Frame(DT);
        if (!brain->IsBlending()) continue;
        ++blending;
        const Vector3 p = m_camera->WorldToViewportPoint(m_runner->transform()->position());
        EXPECT_TRUE(p.z > 0 && p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1)
            << "frame " << i << ": the runner is at viewport " << p;
        EXPECT_GT(Vector3::Distance(CameraAt(), m_runner->transform()->position()), 6) << "frame " << i;
    }
    EXPECT_EQ(blending, 90);
}

}  // namespace
}  // namespace enginetest
