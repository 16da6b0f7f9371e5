// The whole engine running a runner's scene, headless (nothing renders): fixed 60 Hz, one fixed
// step a frame, built in code from a fixed seed.
//
// A 200-knot gently curving track; one dynamic capsule that every fixed step takes its nearest
// parameter on the track and moves along the tangent with MovePosition; 300 static boxes on the
// track on a layer the capsule does not meet (so it runs through them); 300 trigger boxes across
// the track counting the capsule's entries; 20 kinematic boxes beside it swaying every step;
// 1,000 behaviours with an empty Update. Prints one line:
//   frames=<n> seconds=<wall> fps=<n/wall> trigger_entries=<count>
// Run it pinned to one core (taskset -c N) for figures that can be compared.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/base/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int FRAMES = 3000;
constexpr double STEP = 1.0 / 60.0;
constexpr int KNOTS = 200;
constexpr float KNOT_SPACING = 10.0f;  // metres; the track is about 2 km long
constexpr float SPEED = 30.0f;         // metres per second: 1.5 km in the 50 s run
constexpr int TRIGGERS = 300;
constexpr int STATICS = 300;
constexpr int KINEMATICS = 20;
constexpr int EMPTY_BEHAVIOURS = 1000;
constexpr int OBSTACLE_LAYER = 8;
constexpr int CHARACTER_LAYER = 9;

long long s_entries = 0;

struct EmptyUpdate : engine::Behaviour {
    void Update() override {}
};

struct EntryCounter : engine::Behaviour {
    void OnTriggerEnter(engine::Collider&) override { ++s_entries; }
};

// Follows the track: nearest parameter, one step along the tangent there.
struct TrackFollower : engine::Behaviour {
    engine::TrackSpline* track = nullptr;
    engine::Rigidbody* body = nullptr;
    void FixedUpdate() override {
        engine::Transform* frame = track->transform();
        const Vector3 here = body->position();
        const float t = track->GetNearestParameter(frame->InverseTransformPoint(here));
        const Vector3 along = frame->TransformDirection(track->EvaluateTangent(t));
        body->MovePosition(here + along * (SPEED * engine::Time::fixedDeltaTime()));
    }
};

// Sways the kinematic boxes a little every step.
struct Swayer : engine::Behaviour {
    std::vector<engine::Rigidbody*> bodies;
    std::vector<Vector3> homes;
    int step = 0;
    void FixedUpdate() override {
        ++step;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const float phase = static_cast<float>(step) * 0.05f + static_cast<float>(i);
            bodies[i]->MovePosition(homes[i] + Vector3(0, 0.2f * std::sin(phase), 0));
        }
    }
};

std::vector<engine::TrackKnot> GentleTrack(std::mt19937& random) {
    std::uniform_real_distribution<float> turn(-0.08f, 0.08f);
    std::vector<engine::TrackKnot> knots;
    Vector3 p;
    float heading = 0;
    for (int i = 0; i < KNOTS; ++i) {
        knots.push_back({p, std::nullopt});
        heading += turn(random);
        p = p + Vector3(std::sin(heading), 0, std::cos(heading)) * KNOT_SPACING;
    }
    return knots;
}

// A box across the track at arc length `s`, shifted `side` metres to its right.
GameObject* BoxOnTrack(const engine::TrackSpline& track, float s, float side, Vector3 size, int layer,
                       bool trigger) {
    const float t = s / track.Length();
    const Vector3 forward = track.EvaluateTangent(t);
    const Vector3 right = Vector3::Cross(Vector3::up(), forward).normalized();
    GameObject* o = GameObject::Create(trigger ? "Gate" : "Box");
    o->SetLayer(layer);
    o->transform()->SetPositionAndRotation(track.EvaluatePosition(t) + right * side,
                                           engine::Quaternion::LookRotation(forward));
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return o;
}

}  // namespace

int main() {
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("RunnerBench");
    engine::Time::SetFixedDeltaTime(static_cast<float>(STEP));
    engine::Physics::IgnoreLayerCollision(OBSTACLE_LAYER, CHARACTER_LAYER);

    std::mt19937 random(20261224);
    GameObject* trackObject = GameObject::Create("Track");
    auto* track = trackObject->AddComponent<engine::TrackSpline>();
    track->SetKnots(GentleTrack(random));

    // Gates and obstacles over the stretch the capsule covers, alternating, 5 m apart.
    const float covered = SPEED * static_cast<float>(FRAMES * STEP);
    const float first = 10.0f;
    const float spacing = (covered - 2 * first) / TRIGGERS;
    for (int i = 0; i < TRIGGERS; ++i) {
        const float s = first + spacing * static_cast<float>(i);
        BoxOnTrack(*track, s, 0, {4, 4, 0.5f}, 0, true)->AddComponent<EntryCounter>();
    }
    std::uniform_real_distribution<float> side(-1.5f, 1.5f);
    for (int i = 0; i < STATICS; ++i) {
        const float s = first + spacing * (static_cast<float>(i) + 0.5f);
        BoxOnTrack(*track, s, side(random), {1, 1, 1}, OBSTACLE_LAYER, false);
    }
    GameObject* swayerObject = GameObject::Create("Swayer");
    auto* swayer = swayerObject->AddComponent<Swayer>();
    for (int i = 0; i < KINEMATICS; ++i) {
        const float s = first + (covered - 2 * first) * static_cast<float>(i) / KINEMATICS;
        GameObject* o = BoxOnTrack(*track, s, 8.0f, {1, 1, 1}, 0, false);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        swayer->bodies.push_back(body);
        swayer->homes.push_back(o->transform()->position());
    }
    for (int i = 0; i < EMPTY_BEHAVIOURS; ++i) GameObject::Create("Idle")->AddComponent<EmptyUpdate>();

    GameObject* runner = GameObject::Create("Runner");
    runner->SetLayer(CHARACTER_LAYER);
    runner->transform()->SetPosition(track->EvaluatePosition(0) + Vector3(0, 1, 0));
    runner->AddComponent<engine::CapsuleCollider>();
    auto* body = runner->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(engine::FreezeRotation);
    auto* follower = runner->AddComponent<TrackFollower>();
    follower->track = track;
    follower->body = body;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < FRAMES; ++i) {
        clock.Advance(STEP);
        engine::Runtime::Frame(STEP);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("frames=%d seconds=%.4f fps=%.0f trigger_entries=%lld\n", FRAMES, seconds, FRAMES / seconds,
                s_entries);

    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
    return s_entries > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
