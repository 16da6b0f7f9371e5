// Virtual cameras and brains treated badly: targets that vanish or run off to infinity, shakes
// out of all proportion, odd blend times and frame times. The real camera must never be handed a
// value that is not a number, and its rotation must stay of unit length.
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "VirtualCameraFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/camera/VirtualCamera.h"

namespace enginetest {
namespace {

using engine::CameraBlendDefinition;
using engine::CameraBrain;
using engine::Quaternion;
using engine::Vector3;
using engine::VirtualCamera;
using Style = engine::CameraBlendDefinition::Style;

// Seconds per frame. A blend of 1 s therefore takes ten steps, which the frame counts below rely
// on.
constexpr float DT = 0.1f;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The dot product of q with itself is its squared length. The tolerance of 1e-4 leaves room for
// float rounding, while a length that is NaN or infinite fails the first test.
bool Unit(const Quaternion& q) {
    const float n = std::sqrt(Quaternion::Dot(q, q));
    return std::isfinite(n) && std::fabs(n - 1) < 1e-4f;
}

class VirtualCameraEdgeTest : public VirtualCameraFixture {
protected:
    // The camera's pose is sound: finite, unit rotation, a lens that projects.
    void ExpectSound(const char* what) const {
        const engine::Transform* t = m_camera->transform();
        EXPECT_TRUE(Finite(t->position())) << what << ": " << t->position();
        EXPECT_TRUE(Unit(t->rotation())) << what << ": " << t->rotation();
        EXPECT_TRUE(std::isfinite(m_camera->fieldOfView())) << what;
        bool finite = true;
        // Finite parts can still multiply out to something that isn't, so the finished matrix is
        // checked too. One flag gathers the entries, so a bad matrix is reported once instead of
        // once per entry.
        for (float m : m_camera->ViewProjection()) finite = finite && std::isfinite(m);
        EXPECT_TRUE(finite) << what;
    }
};

TEST_F(VirtualCameraEdgeTest, TargetsThatLeaveTheNumbersNeverMoveTheCameraThere) {
    MakeBrain(Style::Cut, 0);
    engine::GameObject* runner = engine::GameObject::Create("Runner");
    VirtualCamera* v = MakeVcam("Follow", 10, {0, 0, 0});
    v->SetFollow(runner->transform());
    v->SetLookAt(runner->transform());
    v->SetFollowOffset({0, 2, -5});
    // One ordinary frame comes first, so that there is a known good pose to return to after each
    // case.
    Frame(DT);
    const Vector3 good = CameraAt();
    ASSERT_EQ(good, Vector3(0, 2, -5));
    const Quaternion goodRotation = m_camera->transform()->rotation();

    struct Case {
        const char* what;
        Vector3 target, offset;
    };
    // The last two cases start from finite numbers and break only in the arithmetic: FLT_MAX +
    // FLT_MAX is infinity, and 3e30 squared is 9e60, far above the float limit of about 3.4e38.
    // Checking the inputs alone would let them through.
    const Case cases[] = {
        {"NaN", {NAN, 0, 0}, {0, 2, -5}},
        {"infinite", {0, INFINITY, 0}, {0, 2, -5}},
        {"so far that the offset overflows", {0, FLT_MAX, 0}, {0, FLT_MAX, -5}},
        {"far enough that the distance squared overflows", {3e30f, 0, 0}, {0, 2, -5}},
    };
    for (const Case& c : cases) {
        // A fresh log per case, so the limit of one error below applies to that case's three
        // frames and the recovery doesn't add to it.
        ErrorLog log;
        runner->transform()->SetPosition(c.target);
        v->SetFollowOffset(c.offset);
        Frames(3, DT);
        ExpectSound(c.what);
        EXPECT_TRUE(Finite(v->transform()->position())) << c.what;
        EXPECT_TRUE(Unit(v->transform()->rotation())) << c.what;
        EXPECT_TRUE(Finite(v->state().position)) << c.what;
        EXPECT_LE(log.errors.size(), 1u) << c.what << ": said once, not every frame";
        // Back within reach, it follows again.
        runner->transform()->SetPosition({0, 0, 0});
        v->SetFollowOffset({0, 2, -5});
        // Damping is left at its default here, so the way back may be gradual: 300 frames are 30 s
        // of game time, and the result is compared with a tolerance.
        Frames(300, DT);
        EXPECT_LT(Vector3::Distance(CameraAt(), good), 1e-3f) << c.what;
        EXPECT_LT(Quaternion::Angle(m_camera->transform()->rotation(), goodRotation), 0.1f) << c.what;
    }
}

TEST_F(VirtualCameraEdgeTest, ALookAtTargetOnTheCameraKeepsTheRotation) {
    MakeBrain(Style::Cut, 0);
    VirtualCamera* v = MakeVcam("Aim", 10, {1, 2, 3});
    // A quarter turn differs clearly from identity, so a fallback to identity would be caught as
    // well as a wild aim.
    const Quaternion authored = Quaternion::Euler(0, 90, 0);
    v->transform()->SetRotation(authored);
    engine::GameObject* target = engine::GameObject::Create("Target");
    v->SetLookAt(target->transform());
    v->SetRotationDamping(0);
    // No gap, and two gaps too short to give a usable direction. They survive rounding: 1 + 1e-7
    // becomes the next float above 1, so the target really is off the camera by the smallest step
    // possible there.
    for (const Vector3& gap : {Vector3(0, 0, 0), Vector3(0, 3e-6f, 0), Vector3(1e-7f, 0, 0)}) {
        target->transform()->SetPosition(Vector3(1, 2, 3) + gap);
        Frame(DT);
        EXPECT_LT(Quaternion::Angle(m_camera->transform()->rotation(), authored), 0.01f) << gap;
        ExpectSound("target on the camera");
    }
    // Straight above: a well-defined aim with no roll to go by.
    target->transform()->SetPosition({1, 7, 3});
    Frame(DT);
    ExpectSound("target straight above");
    // Only the direction is compared, since every roll about it would be an equally right answer.
    EXPECT_LT(Vector3::Angle(m_camera->transform()->forward(), Vector3::up()), 0.01f);
}

TEST_F(VirtualCameraEdgeTest, ARotationOfTheWrongLengthReachesTheCameraAsUnit) {
    CameraBrain* brain = MakeBrain(Style::Linear, 1);
    VirtualCamera* a = MakeVcam("A", 10, {0, 0, 0});
    const Quaternion q = Quaternion::Euler(10, 40, 0);
    // Scaling all four components by 3 gives a quaternion of length 3 that stands for the same
    // rotation, so the camera should match q once the length is brought back to 1.
    a->transform()->SetRotation({q.x * 3, q.y * 3, q.z * 3, q.w * 3});
    Frame(DT);
    ExpectSound("live, not blending");
    EXPECT_LT(Quaternion::Angle(m_camera->transform()->rotation(), q), 0.01f);
    EXPECT_TRUE(Unit(a->state().rotation));
    // A zero quaternion is no rotation at all.
    a->transform()->SetRotation({0, 0, 0, 0});
    Frame(DT);
    ExpectSound("zero quaternion");
    VirtualCamera* b = MakeVcam("B", 20, {5, 0, 0});
    // Identity at half length. A still holds the zero quaternion, so this blend begins and ends on
    // rotations that are not of unit length.
    b->transform()->SetRotation({0, 0, 0, 0.5f});
    // Five frames are at most 0.5 s of a blend that takes 1 s, so it is still under way when
    // checked.
    Frames(5, DT);
    EXPECT_TRUE(brain->IsBlending());
    ExpectSound("blending");
}

TEST_F(VirtualCameraEdgeTest, NoiseOfAnySizeNeverBreaksThePicture) {
    MakeBrain(Style::Cut, 0);
    VirtualCamera* v = MakeVcam("Shaky", 10, {0, 1, -3});
    auto* noise = v->gameObject()->AddComponent<engine::MultiChannelPerlin>();
    struct Case {
        const char* what;
        float amplitudeGain, frequencyGain;
        Vector3 position, rotation;
        float frequency;
    };
    // In the first two cases each factor is finite but the product is not: 1e30 * 1e10 and 1e20 *
    // 1e20 are both 1e40, above the float limit. Negative gains are ordinary numbers and must
    // simply work.
    const Case cases[] = {
        {"huge amplitude gain", 1e30f, 1, {1e10f, 1e10f, 1e10f}, {1, 1, 1}, 1},
        {"huge rotation", 1e20f, 1, {0, 0, 0}, {1e20f, 1e20f, 1e20f}, 1},
        {"gains at the float limit",
         FLT_MAX,
         FLT_MAX,
         {FLT_MAX, FLT_MAX, FLT_MAX},
         {FLT_MAX, FLT_MAX, FLT_MAX},
         FLT_MAX},
        {"negative gains", -3, -2, {0.5f, 0.5f, 0.5f}, {3, 3, 3}, 2},
    };
    for (const Case& c : cases) {
        ErrorLog log;
        // The same noise component goes through all the cases, so anything it carries over from
        // one, such as how far the noise has run, meets the next.
        noise->SetAmplitudeGain(c.amplitudeGain);
        noise->SetFrequencyGain(c.frequencyGain);
        noise->SetPositionAmplitude(c.position);
        noise->SetRotationAmplitude(c.rotation);
        noise->SetFrequency(c.frequency);
        Frames(5, DT);
        ExpectSound(c.what);
        EXPECT_TRUE(Finite(v->state().position)) << c.what;
        EXPECT_TRUE(Unit(v->state().rotation)) << c.what;
        EXPECT_LE(log.errors.size(), 1u) << c.what;
    }
    // A frame time that is not a number counts as none, and the noise goes on afterwards.
    noise->SetAmplitudeGain(1);
    noise->SetFrequencyGain(1);
    noise->SetPositionAmplitude({1, 1, 1});
    noise->SetFrequency(1);
    engine::CameraState state;
    // Apply is called directly, without a frame, so that the component itself gets the odd times
    // with nothing in between to filter them.
    for (float dt : {INFINITY, NAN, -1.0f}) noise->Apply(state, dt);
    std::vector<Vector3> seen;
    for (int i = 0; i < 5; ++i) {
        // A new state for each step keeps one step's offset from adding to the next, so the
        // positions compared are those of single steps.
        engine::CameraState s;
        noise->Apply(s, DT);
        EXPECT_TRUE(Finite(s.position));
        seen.push_back(s.position);
    }
    EXPECT_NE(seen.front(), seen.back()) << "the noise still moves";
    // The noise stage removed: the camera settles exactly on the virtual camera.
    engine::Object::DestroyImmediate(noise);
    Frame(DT);
    EXPECT_EQ(v->noise(), nullptr);
    EXPECT_EQ(CameraAt(), Vector3(0, 1, -3));
    EXPECT_EQ(m_camera->transform()->rotation(), Quaternion::identity());
}

// Changes in the middle of a blend: the picture moves on smoothly from where it is, never jumps.
TEST_F(VirtualCameraEdgeTest, ChangesMidBlendNeverJumpThePicture) {
    CameraBrain* brain = MakeBrain(Style::EaseInOut, 1);
    engine::GameObject* runnerA = engine::GameObject::Create("RunnerA");
    engine::GameObject* runnerB = engine::GameObject::Create("RunnerB");
    // Both cameras start where their follow targets put them, so following adds no movement of its
    // own and what the steps below measure comes from the blends.
    runnerB->transform()->SetPosition({10, 0, 0});
    VirtualCamera* a = MakeVcam("A", 10, {0, 0, 0});
    a->SetFollow(runnerA->transform());
    a->SetFollowOffset({0, 0, 0});
    VirtualCamera* b = MakeVcam("B", 5, {10, 0, 0});
    b->SetFollow(runnerB->transform());
    b->SetLookAt(runnerA->transform());
    b->SetFollowOffset({0, 0, 0});
    Frame(DT);

    // The steepest ease-in-out step over 10 units in 1 s at 0.1 s frames is 1.5 units.
    constexpr float MAX_STEP = 1.5f + 1e-3f;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps run in this order on the same cameras, each taking over the blend and the damage
    // left by the one before. Moving one changes what the later ones test: B has to be live again,
    // for example, before A is destroyed as the camera blended from.
    const Step steps[] = {
        {"B raised", [&] { b->SetPriority(20); }},
        {"B's follow target destroyed", [&] { engine::GameObject::DestroyImmediate(runnerB); }},
        {"B disabled: back to A", [&] { b->SetEnabled(false); }},
        {"B enabled again", [&] { b->SetEnabled(true); }},
        {"B's look-at target destroyed", [&] { engine::GameObject::DestroyImmediate(runnerA); }},
        {"A, the camera blended from, destroyed",
         [&] { engine::GameObject::DestroyImmediate(a->gameObject()); }},
    };
    for (const Step& s : steps) {
        // Taken before the change, so that the very first frame after it is measured too.
        Vector3 last = CameraAt();
        s.change();
        // Four frames are well short of the 1 s blend, so the next change arrives while the
        // picture is still moving.
        for (int i = 0; i < 4; ++i) {
            Frame(DT);
            ExpectSound(s.what);
            EXPECT_LE(Vector3::Distance(CameraAt(), last), MAX_STEP) << s.what << ", frame " << i;
            last = CameraAt();
        }
    }
    // Another 1.2 s, longer than a full blend. B wins with both follow and look-at targets gone,
    // and the camera must end exactly on the place where B was left.
    Frames(12, DT);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    EXPECT_EQ(CameraAt(), b->transform()->position());
}

TEST_F(VirtualCameraEdgeTest, EqualPrioritiesGoToTheOneEnabledLastAndStayThere) {
    CameraBrain* brain = MakeBrain(Style::Cut, 0);
    VirtualCamera* first = MakeVcam("First", 10, {1, 0, 0});
    VirtualCamera* second = MakeVcam("Second", 10, {2, 0, 0});
    // Several frames, because a tie decided anew each time could swap the two cameras back and
    // forth.
    for (int i = 0; i < 5; ++i) {
        Frame(DT);
        EXPECT_EQ(brain->activeVirtualCamera(), second);
    }
    // A priority set to the same value, or moved away and back, is no new enabling.
    first->SetPriority(11);
    Frame(DT);
    // First was live for one frame at 11. Back at 10 it ties again, and the tie still goes by the
    // order of enabling, in which Second is the later.
    first->SetPriority(10);
    Frame(DT);
    EXPECT_EQ(brain->activeVirtualCamera(), second);
    // Reactivating the object counts as enabling.
    first->gameObject()->SetActive(false);
    first->gameObject()->SetActive(true);
    Frame(DT);
    EXPECT_EQ(brain->activeVirtualCamera(), first);
}

TEST_F(VirtualCameraEdgeTest, SeveralBrainsAndABrainWithoutACameraAllFilm) {
    CameraBrain* main = MakeBrain(Style::Cut, 0);
    // This object has no Camera component, so its brain can only move the object's own transform,
    // and that is what gets checked.
    auto* bare = engine::GameObject::Create("Rig")->AddComponent<CameraBrain>();
    VirtualCamera* v = MakeVcam("V", 10, {4, 5, 6});
    v->SetFieldOfView(35);
    Frames(2, DT);
    EXPECT_EQ(main->activeVirtualCamera(), v);
    EXPECT_EQ(bare->activeVirtualCamera(), v);
    EXPECT_EQ(CameraAt(), Vector3(4, 5, 6));
    EXPECT_EQ(bare->transform()->position(), Vector3(4, 5, 6));
    EXPECT_EQ(m_camera->fieldOfView(), 35);
    // The camera goes, its brain with it; the other goes on.
    engine::GameObject::DestroyImmediate(m_camera->gameObject());
    v->transform()->SetPosition({1, 1, 1});
    Frame(DT);
    EXPECT_EQ(bare->transform()->position(), Vector3(1, 1, 1));
    EXPECT_EQ(CameraBrain::allLive().size(), 1u);
}

TEST_F(VirtualCameraEdgeTest, OddFrameTimesAndBlendTimes) {
    CameraBrain* brain = MakeBrain(Style::EaseInOut, 1);
    VirtualCamera* a = MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera* b = MakeVcam("B", 5, {10, 0, 0});
    engine::GameObject* runner = engine::GameObject::Create("Runner");
    b->SetFollow(runner->transform());
    // The runner stays at the origin, so this offset keeps B at (10, 0, 0), where it was placed.
    b->SetFollowOffset({10, 0, 0});
    brain->ManualUpdate(DT);
    Frame(DT);
    b->SetPriority(20);
    Frame(DT);
    ASSERT_TRUE(brain->IsBlending());
    // Steps outside time (ManualUpdate from tests and tools) with frame times that are not usable.
    for (float dt : {NAN, -INFINITY, -1.0f, INFINITY}) {
        // A frame of zero length lets the frame loop go round without advancing the blend, so any
        // progress would have to come from the ManualUpdate call.
        Frame(0);
        brain->ManualUpdate(dt);
        ExpectSound("bad frame time");
        // Infinity belongs with the unusable times here, although FLT_MAX below is taken as a real
        // one and finishes the blend.
        EXPECT_TRUE(brain->IsBlending()) << dt << " counts as no time";
    }
    // A huge but real frame time ends the blend.
    Frame(0);
    brain->ManualUpdate(FLT_MAX);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraAt(), Vector3(10, 0, 0));
    ExpectSound("huge frame time");

    // Blend times: refused unless finite and 0 or more; 0 and tiny ones are over in one step.
    ErrorLog log;
    for (float t : {NAN, -1.0f, INFINITY}) {
        CameraBlendDefinition bad;
        bad.m_Time = t;
        brain->SetDefaultBlend(bad);
        // A refused blend leaves the old one in force, so the time is still the 1 s given to
        // MakeBrain.
        EXPECT_EQ(brain->defaultBlend().m_Time, 1) << t;
    }
    // One error for each of the three refused times. The count is taken before the valid times are
    // set.
    EXPECT_EQ(log.errors.size(), 3u);
    for (float t : {0.0f, 1e-30f, FLT_MIN}) {
        CameraBlendDefinition quick;
        quick.m_Time = t;
        brain->SetDefaultBlend(quick);
        // Each round switches to whichever camera is not live, by moving B's priority between 0
        // and 20 around A's 10. Without the switch no blend would start and the quick times would
        // go untested.
        const bool toA = brain->activeVirtualCamera() == b;
        b->SetPriority(toA ? 0 : 20);
        Frame(DT);
        // The frame that sees the change shows the blend at 0 s; it takes a second one to move
        // time past the end.
        Frame(DT);
        ExpectSound("quick blend");
        EXPECT_FALSE(brain->IsBlending()) << t;
        EXPECT_EQ(CameraAt(), (toA ? a : b)->transform()->position()) << t;
    }
    // The weight of a blend is always a number in 0..1.
    for (Style style : {Style::Cut, Style::Linear, Style::EaseInOut}) {
        CameraBlendDefinition d;
        d.m_Style = style;
        for (float t : {NAN, -INFINITY, INFINITY, -1.0f, 2.0f}) {
            const float w = d.Weight(t);
            // Written as two comparisons because NaN fails both, so a weight that is not a number
            // is caught as well as one out of range.
            EXPECT_TRUE(w >= 0 && w <= 1) << static_cast<int>(style) << " at " << t << ": " << w;
        }
    }
}

}  // namespace
}  // namespace enginetest
