// Virtual cameras and the brain, in the null back end: which camera is live, blends, noise, damping.
#include <cmath>
#include <vector>

#include "VirtualCameraFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/camera/VirtualCamera.h"

namespace enginetest {
namespace {

using engine::CameraBlendDefinition;
using engine::CameraBrain;
using engine::Vector3;
using engine::VirtualCamera;
using Style = engine::CameraBlendDefinition::Style;

constexpr float DT = 0.1f;

using VirtualCameraTest = VirtualCameraFixture;

TEST_F(VirtualCameraTest, PrioritiesSelectTheLiveCamera) {
    CameraBrain* brain = MakeBrain(Style::Cut, 0);
    // A and B differ in both place and lens, so the picture shows which of them is filming.
    VirtualCamera* a = MakeVcam("A", 10, {1, 0, 0}, 40);
    VirtualCamera* b = MakeVcam("B", 5, {2, 0, 0}, 70);
    Frame(DT);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    EXPECT_TRUE(a->IsLiveInBrain());
    EXPECT_FALSE(b->IsLiveInBrain());
    EXPECT_EQ(CameraAt().x, 1);
    EXPECT_EQ(m_camera->fieldOfView(), 40);

    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas can't capture and get both cameras as
        // arguments.
        void (*change)(VirtualCamera* a, VirtualCamera* b);
        char live;  // 'a', 'b' or '-'
    };
    // The steps build on each other. From A 10 and B 5, B goes to 20 and wins; A at 20 only ties,
    // and B stays. Enabling A again makes it the later one. With A disabled and B's object
    // inactive nobody is left, until A comes back.
    const Step steps[] = {
        {"B raised above A", [](VirtualCamera*, VirtualCamera* b) { b->SetPriority(20); }, 'b'},
        {"a tie goes to the one enabled last (B)",
         [](VirtualCamera* a, VirtualCamera*) { a->SetPriority(20); }, 'b'},
        {"A enabled again wins the tie",
         [](VirtualCamera* a, VirtualCamera*) {
             a->SetEnabled(false);
             a->SetEnabled(true);
         },
         'a'},
        {"a disabled camera is never live", [](VirtualCamera* a, VirtualCamera*) { a->SetEnabled(false); },
         'b'},
        {"nor one on an inactive object",
         [](VirtualCamera*, VirtualCamera* b) { b->gameObject()->SetActive(false); }, '-'},
        {"back again", [](VirtualCamera* a, VirtualCamera*) { a->SetEnabled(true); }, 'a'},
    };
    for (const Step& s : steps) {
        s.change(a, b);
        Frame(DT);
        VirtualCamera* want = s.live == 'a' ? a : s.live == 'b' ? b : nullptr;
        EXPECT_EQ(brain->activeVirtualCamera(), want) << s.what;
        if (want) {
            EXPECT_EQ(CameraAt(), want->transform()->position()) << s.what;
            EXPECT_EQ(m_camera->fieldOfView(), want->fieldOfView()) << s.what;
        } else {
            // B, at x = 2, was the last one live.
            EXPECT_EQ(CameraAt().x, 2) << s.what << ": with none live the camera stays";
        }
    }
    // A destroyed live camera hands over at once.
    b->gameObject()->SetActive(true);
    engine::GameObject::DestroyImmediate(a->gameObject());
    Frame(DT);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
}

TEST_F(VirtualCameraTest, ABlendTakesTheConfiguredTimeEasingInAndOut) {
    CameraBrain* brain = MakeBrain(Style::EaseInOut, 1.0f);
    MakeVcam("A", 10, {0, 0, 0}, 40);
    VirtualCamera* b = MakeVcam("B", 5, {10, 0, 0}, 80);
    Frame(DT);
    EXPECT_FALSE(brain->IsBlending()) << "the first live camera is taken at once";
    EXPECT_EQ(CameraAt().x, 0);

    b->SetPriority(20);
    std::vector<float> xs;
    int blendingFrames = 0;
    // Frame i shows the blend i * 0.1 s after it began: the start at i = 0, the middle at i = 5
    // and the end at i = 10.
    for (int i = 0; i < 20; ++i) {
        Frame(DT);
        if (brain->IsBlending()) ++blendingFrames;
        xs.push_back(CameraAt().x);
        if (i == 5) {
            EXPECT_NEAR(m_camera->fieldOfView(), 60, 1e-3) << "the lens blends too, halfway at 0.5 s";
        }
    }
    // Seen in the step of the change (0 s in) and for the 0.9 s after; over once 1 s has passed.
    EXPECT_EQ(blendingFrames, 10);
    EXPECT_EQ(xs[0], 0) << "starts where the camera was";
    // The easing 3t^2 - 2t^3 at t = 0.1 is 0.03 - 0.002 = 0.028, so x is 0.28 on a way of 10
    // units. It is symmetric, which puts x at 9.72 when 0.1 s is left.
    EXPECT_NEAR(xs[1], 10 * (0.03f - 0.002f), 1e-3) << "eases in: 0.1 s in is 2.8% of the way";
    EXPECT_NEAR(xs[5], 5, 1e-3);
    EXPECT_NEAR(xs[9], 10 * (1 - 0.028f), 1e-3) << "eases out";
    EXPECT_EQ(xs[10], 10);
    // The camera may stand still but never goes back, including the frames after the blend is
    // over.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);

    // Scaled time: a frozen game holds the blend; ignoring the time scale lets it run.
    b->SetPriority(0);
    engine::Time::SetTimeScale(0);
    // The first of these frames starts the blend back to A; with time at a standstill it stays at
    // its first point, which is B's place.
    Frames(5, DT);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(CameraAt().x, 10);
    brain->SetIgnoreTimeScale(true);
    // Ten frames are enough here, as the step at 0 s has already been taken while time was frozen.
    // They add up to exactly 1 s.
    Frames(10, DT);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraAt().x, 0);
}

TEST_F(VirtualCameraTest, ARestartMidBlendTurnsBackAtOnceFromWhereTheCameraIs) {
    CameraBrain* brain = MakeBrain(Style::EaseInOut, 1.0f);
    MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera* b = MakeVcam("B", 5, {10, 0, 0});
    Frame(DT);
    b->SetPriority(20);
    // Six frames for 0.5 s, since the first one only starts the blend.
    Frames(6, DT);  // 0.5 s into the blend
    const float mid = CameraAt().x;
    ASSERT_NEAR(mid, 5, 1e-3);
    ASSERT_TRUE(brain->IsBlending());

    b->SetPriority(0);  // back to A
    Frame(DT);
    EXPECT_TRUE(brain->IsBlending());
    // Exact equality holds because the step that sees the change is 0 s into the new blend, whose
    // start is the pose the camera had reached.
    EXPECT_EQ(CameraAt().x, mid) << "no jump to either end";
    float last = mid;
    int frames = 0;
    // The limit of 100 turns a blend that never ends into a failed check instead of a hanging
    // test.
    while (brain->IsBlending() && frames < 100) {
        Frame(DT);
        ++frames;
        EXPECT_LE(CameraAt().x, last) << "heads back towards A from the first step";
        last = CameraAt().x;
    }
    // The way back is only 5 units, yet it takes the whole 1 s: the time of a blend doesn't shrink
    // with the distance left.
    EXPECT_EQ(frames, 10) << "a new blend of the full time";
    EXPECT_EQ(CameraAt().x, 0);
}

TEST_F(VirtualCameraTest, NoiseShakesTheCameraAndGainsOfZeroHoldItStill) {
    MakeBrain(Style::Cut, 0);
    VirtualCamera* v = MakeVcam("Shaky", 10, {0, 1, -3});
    EXPECT_EQ(v->noise(), nullptr) << "no noise stage until one is added";
    auto* noise = v->gameObject()->AddComponent<engine::MultiChannelPerlin>();
    ASSERT_EQ(v->noise(), noise);
    noise->SetPositionAmplitude({0.5f, 0.5f, 0.5f});
    noise->SetRotationAmplitude({3, 3, 3});
    noise->SetFrequency(2);

    // Runs some frames and returns the greatest distance and the greatest angle from the virtual
    // camera's own pose, (0, 1, -3) and no rotation. Maxima are used because noise may pass
    // through zero in any one frame.
    auto spread = [&](int frames) {
        float most = 0, angle = 0;
        for (int i = 0; i < frames; ++i) {
            Frame(DT);
            most = std::max(most, Vector3::Distance(CameraAt(), Vector3(0, 1, -3)));
            angle = std::max(angle, engine::Quaternion::Angle(m_camera->transform()->rotation(),
                                                              engine::Quaternion::identity()));
        }
        return std::pair{most, angle};
    };
    const auto shaking = spread(30);
    EXPECT_GT(shaking.first, 0.05f);
    EXPECT_GT(shaking.second, 0.3f);
    EXPECT_EQ(v->transform()->position(), Vector3(0, 1, -3))
        << "noise moves the picture, not the camera object";

    // The shake's end: both gains back to 0, and the camera is exactly where the virtual camera is.
    noise->SetAmplitudeGain(0);
    noise->SetFrequencyGain(0);
    // Compared exactly: with an amplitude gain of 0 not even a rounding error may be left on the
    // picture in any of the 20 frames.
    EXPECT_EQ(spread(20), (std::pair{0.0f, 0.0f}));

    // Frequency gain 0 alone freezes the noise where it is: still, though offset.
    noise->SetAmplitudeGain(1);
    // The frequency gain is still 0 from above, so this frame brings the offset back at the point
    // where the noise stopped.
    Frame(DT);
    const Vector3 held = CameraAt();
    for (int i = 0; i < 10; ++i) {
        Frame(DT);
        EXPECT_EQ(CameraAt(), held);
    }
    ErrorLog log;
    noise->SetAmplitudeGain(NAN);
    // The refused NaN leaves the gain at the 1 set before.
    EXPECT_EQ(noise->amplitudeGain(), 1);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(VirtualCameraTest, FollowAndAimDampingConverge) {
    MakeBrain(Style::Cut, 0);
    engine::GameObject* runner = engine::GameObject::Create("Runner");
    VirtualCamera* v = MakeVcam("Follow", 10, {0, 0, 0});
    v->SetFollow(runner->transform());
    v->SetLookAt(runner->transform());
    v->SetFollowOffset({0, 2, -5});
    v->SetDamping({1, 1, 1});
    v->SetRotationDamping(0.5f);
    // Frames of a sixtieth of a second, so that 60 of them make up the damping time of 1 s.
    const float dt = 1.0f / 60.0f;
    Frame(dt);
    EXPECT_EQ(CameraAt(), Vector3(0, 2, -5)) << "the first step snaps";

    runner->transform()->SetPosition({10, 0, 0});
    // The gap shrinks by the same factor each frame, 0.01^(1/60) or about 0.926: from 10 to 9.26
    // after one frame and to 0.1 after sixty.
    float lastGap = 10;
    for (int i = 0; i < 60; ++i) {
        Frame(dt);
        const float gap = 10 - CameraAt().x;
        EXPECT_LT(gap, lastGap);
        EXPECT_GE(gap, 0) << "never overshoots";
        lastGap = gap;
    }
    EXPECT_NEAR(lastGap, 0.1f, 0.01f) << "1% of the gap is left after the damping time";
    EXPECT_NEAR(CameraAt().y, 2, 1e-5);
    // Two more damping times leave 1% of 1% of the 0.1, about 1e-5, which is within the tolerance
    // below.
    Frames(120, dt);
    EXPECT_NEAR(CameraAt().x, 10, 1e-4);
    const Vector3 toRunner = runner->transform()->position() - CameraAt();
    EXPECT_LT(Vector3::Angle(m_camera->transform()->forward(), toRunner), 0.01f) << "aim converges too";

    // No damping: exactly on the target every frame.
    v->SetDamping({0, 0, 0});
    runner->transform()->SetPosition({-4, 1, 0});
    Frame(dt);
    // The runner's (-4, 1, 0) plus the offset (0, 2, -5), reached in a single frame from x = 10.
    EXPECT_EQ(CameraAt(), Vector3(-4, 3, -5));
}

}  // namespace
}  // namespace enginetest
