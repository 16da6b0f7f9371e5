// Animators in a running frame: cost per animator and heap allocations per frame (must be 0),
// for animators playing one clip of three transform channels and a colour, with and without a
// cross-fade under way.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/anim/AnimatedProperties.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Runtime.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::AnimationCurve;

// Gives the colour curves a component to drive on the child object. The curves below name it by
// the string "Glow", so that text and this type have to stay in step.
class Glow : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Glow>& type) {
        type.Base<engine::Component>();
        // Publishes the colour as one property with a getter and a setter. The curves then address
        // single channels of it, as in color.a and color.r.
        engine::AnimatedProperties::Color<Glow>("color", &Glow::color, &Glow::SetColor);
    }
    engine::Color color() const { return m_color; }
    void SetColor(const engine::Color& c) { m_color = c; }
    engine::Color m_color;
};

// Each curve is bound to the path "Child", so the animated root needs a child object of exactly
// that name. The transform curves pass an empty type, the colour curves pass "Glow".
engine::AnimationCurveBinding Curve(const char* property, const char* type, AnimationCurve c) {
    return {"Child", type, property, std::move(c)};
}

// Arg 0: animators; arg 1: whether each frame cross-fades between the two states.
void BM_FrameOfAnimators(benchmark::State& state) {
    engine::TypeRegistry::Register<Glow>();
    const int count = static_cast<int>(state.range(0));
    const bool fading = state.range(1) != 0;
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");

    // The clips, the controller and the clock are locals that the engine is handed by address.
    // They have to outlive the scene, which is why Runtime::Reset() runs at the end of this
    // function, before they go out of scope.
    engine::AnimationClip bob, sway;
    bob.AddCurve(Curve("localPosition.y", "", AnimationCurve::EaseInOut(0, 0, 1, 1)));
    bob.AddCurve(Curve("localEulerAngles.y", "", AnimationCurve::Linear(0, 0, 1, 90)));
    bob.AddCurve(Curve("localScale.x", "", AnimationCurve::Linear(0, 1, 1, 2)));
    bob.AddCurve(Curve("color.a", "Glow", AnimationCurve::Linear(0, 1, 1, 0)));
    sway.AddCurve(Curve("localPosition.x", "", AnimationCurve::EaseInOut(0, -1, 2, 1)));
    sway.AddCurve(Curve("color.r", "Glow", AnimationCurve::Linear(0, 0, 2, 1)));
    engine::AnimatorController controller;
    engine::AnimatorLayer layer;
    layer.m_name = "Base";
    layer.m_states = {{"Bob", &bob, 1, true}, {"Sway", &sway, 1, true}};
    controller.AddLayer(layer);

    std::vector<engine::Animator*> animators;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* root = engine::GameObject::Create("Animated");
        engine::GameObject* child = engine::GameObject::Create("Child");
        child->transform()->SetParent(root->transform(), false);
        child->AddComponent<Glow>();
        engine::Animator* a = root->AddComponent<engine::Animator>();
        a->SetRuntimeAnimatorController(&controller);
        animators.push_back(a);
    }
    const double dt = 1.0 / 60.0;
    // With fading on, a cross-fade starts every 30 frames, half a second at 60 frames per second,
    // and alternates its target: n = 0 gives Sway, 30 gives Bob, 60 gives Sway again.
    auto frame = [&](long long n) {
        if (fading && n % 30 == 0)
            for (engine::Animator* a : animators) a->CrossFade(n % 60 == 0 ? "Sway" : "Bob", 0.4f);
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
    };
    // Warms up for 60 frames, which covers a fade in each direction. The timed loop restarts at n
    // = 0 and still keeps the alternation, because 60 % 60 is also 0.
    for (long long i = 0; i < 60; ++i) frame(i);
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) frame(frames++);
    const long long allocations = bench::Allocations() - before;
    // An inverted rate is time divided by the count: 1000 frames of 100 animators in 0.5 s give 5
    // microseconds per animator.
    state.counters["ns_per_animator"] = benchmark::Counter(
        static_cast<double>(frames * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
    if (allocations != 0) state.SkipWithError("a frame of animators allocated");
}
BENCHMARK(BM_FrameOfAnimators)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
