#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraState.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;
class Transform;
class VirtualCamera;

// Sits on the real camera and films through the live virtual camera: the highest priority among
// enabled virtual cameras on active objects; on a tie, the one enabled last. Runs at the frame's
// camera step (after LateUpdate, before rendering) and puts its object's transform, and the field
// of view of a Camera on the same object, where the live camera says.
//
// A change of live camera blends position, rotation and field of view with m_DefaultBlend over
// its time, counted in scaled frame time (unscaled with m_IgnoreTimeScale). When both cameras look
// at the same target, the position swings round that target (direction and distance from it
// blended, not a straight line through the scene) and each camera's aim relative to the target is
// blended, so a target both keep in frame stays in frame all through. The camera being left
// keeps moving during the blend while it is still enabled; a change during a blend starts a new
// one from where the camera is at that moment, so the picture never jumps. The first live camera,
// and any change with a cut, takes over at once. With no live camera the transform is left alone.
// The rotation it sets is always of unit length, and a state that is not a finite number is never
// set (one error; the camera stays where it was).
class CameraBrain final : public Behaviour {
public:
    static void Describe(TypeBuilder<CameraBrain>& type);
    ~CameraBrain() override;

    const CameraBlendDefinition& defaultBlend() const { return m_DefaultBlend; }
    // A time that is not finite or below 0 is refused with an error.
    void SetDefaultBlend(const CameraBlendDefinition& blend);
    bool ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void SetIgnoreTimeScale(bool ignore) { m_IgnoreTimeScale = ignore; }

    // The live virtual camera as of the last step; null when there is none.
    VirtualCamera* activeVirtualCamera() const { return m_live.Get(); }
    // True from the step that saw the change until the blend's time has passed.
    bool IsBlending() const { return m_blending; }
    // Seconds into the blend under way, and its length (0 when none).
    float blendElapsed() const { return m_blending ? m_elapsed : 0.0f; }
    float blendDuration() const { return m_blending ? m_duration : 0.0f; }
    // What the camera showed at the last step.
    const CameraState& outputState() const { return m_output; }

    // One step: picks the live camera, advances the blend and moves the camera. Called by the
    // frame; tests may call it with their own `dt`.
    void ManualUpdate(float dt);

    // Enabled brains on active objects, in the order they were enabled.
    static const std::vector<CameraBrain*>& allLive();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static VirtualCamera* ChooseLive();
    void Apply(const CameraState& state);
    CameraState Blend(VirtualCamera& to, float weight) const;

    CameraBlendDefinition m_DefaultBlend;
    bool m_IgnoreTimeScale = false;

    Ref<VirtualCamera> m_live;
    Ref<VirtualCamera> m_from;  // the camera blended from, while it lives; else m_fromState
    CameraState m_fromState;
    Ref<Transform> m_fromLookAt;  // what the picture blended from is aimed at; null: not one target
    bool m_fromSnapshot = false;
    CameraState m_output;
    bool m_hasOutput = false;
    bool m_reportedBadState = false;
    bool m_blending = false;
    float m_elapsed = 0;
    float m_duration = 0;
    CameraBlendDefinition m_blend;
    size_t m_liveIndex = SIZE_MAX;
};

}  // namespace engine
