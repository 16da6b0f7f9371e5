#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedProperties.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class GameObject;
class Transform;

// Plays the states of a controller on the object's tree. Every frame, after the routines, each
// enabled animator on an active object advances by the scaled frame time times `speed` (and each
// state's own speed) and writes its channels: the curves of each layer's current state, blended
// with the state it cross-fades to, later layers over earlier ones, and for channels the current
// states do not drive, the value they had when the animator bound them.
//
// Binding happens when the animator is first enabled (or its controller changes, or Rebind is
// called): each curve's path is looked up below this object then; an object added later needs a
// Rebind. Enabling the animator again starts every layer over in its default state.
//
// Play and CrossFade take effect at once in what the state queries report; the pose follows at
// the next update. A state that is not there is refused with a warning and nothing changes.
class Animator final : public Behaviour {
public:
    static void Describe(TypeBuilder<Animator>& type);

    // CRC-32 of the UTF-8 name, as the signed number state hashes are everywhere.
    static int StringToHash(std::string_view name);

    AnimatorController* runtimeAnimatorController() const { return m_controller.Get(); }
    void SetRuntimeAnimatorController(AnimatorController* controller);
    float speed() const { return m_speed; }
    void SetSpeed(float speed);
    int layerCount() const;

    // layer -1: the first layer that has the state. normalizedTime: where in the clip to start.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);
    // Blends from what the layer plays now into the state over `seconds` of animator time
    // (0 plays it at once), starting it at normalizedTimeOffset.
    void CrossFade(std::string_view stateName, float seconds, int layer = -1, float normalizedTimeOffset = 0);
    void CrossFade(int stateHash, float seconds, int layer = -1, float normalizedTimeOffset = 0);

    // During a cross-fade the current state is the one faded from; the next is the one faded to.
    // Queries bind an animator that has not bound yet.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // By short-name or full-path hash.
    bool HasState(int layer, int stateHash) const;

    // Advances and writes the pose now, whether or not the animator is enabled: for tools, tests
    // and components that drive time themselves.
    void Update(float deltaTime);
    // Looks the curves' targets up again and takes their current values as the rest values.
    void Rebind();

protected:
    using Behaviour::Update;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playback {
        int state = -1;
        double time = 0;  // seconds into the clip (state speed applied)
    };
    struct LayerRun {
        Playback current;
        Playback next;
        bool fading = false;
        double fadeDuration = 0;
        double fadeElapsed = 0;
    };
    enum class ChannelKind : uint8_t { Transform, Active, Component, Missing };
    struct Channel {
        ChannelKind kind = ChannelKind::Missing;
        int field = 0;  // transform channels: 0-2 position, 3-6 rotation, 7-9 Euler, 10-12 scale
        int group = -1;
        Ref<GameObject> object;
        Ref<Component> component;
        const AnimatedProperties::Property* property = nullptr;
        float rest = 0;
    };
    struct TransformGroup {
        Ref<Transform> transform;
        int channel[13];
    };
    struct Curve {
        uint32_t channel;
        uint32_t index;  // in the clip's curves
    };
    struct StateData {
        int shortHash = 0;
        int fullHash = 0;
        std::vector<Curve> curves;
    };

    static void RunAll();
    std::string Owner() const;
    void EnsureBound() const;
    void Bind();
    void ResetLayers();
    bool ResolveLayer(int& layer, int stateHash, int& state, const char* what) const;
    void StartState(int layer, int state, float normalizedTime);
    void Fade(int layer, int state, float seconds, float normalizedTimeOffset);
    AnimatorStateInfo Info(int layer, const Playback& playback) const;
    const AnimatorState* StateOf(int layer, int state) const;
    double ClipLength(int layer, int state) const;
    double SampleTime(int layer, const Playback& playback) const;
    void Advance(double dt);
    void Evaluate();
    void Write(std::vector<float>& into, int layer, const Playback& playback);
    // False when writing destroyed this animator.
    bool Apply();

    Ref<AnimatorController> m_controller;
    float m_speed = 1;

    // What the tables below were built from; reads null once that controller is gone.
    Ref<AnimatorController> m_boundController;
    ObjectHandle m_boundHandle;
    bool m_bound = false;
    std::vector<LayerRun> m_layers;
    std::vector<std::vector<StateData>> m_states;  // by layer, by state
    std::vector<Channel> m_channels;
    std::vector<TransformGroup> m_groups;
    std::vector<float> m_values, m_src, m_dst;
    uint32_t m_runIndex = UINT32_MAX;  // place among the animators the frame runs
};

}  // namespace engine
