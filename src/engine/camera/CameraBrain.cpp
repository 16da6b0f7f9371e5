#include "engine/camera/CameraBrain.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/base/IndexedList.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
std::vector<CameraBrain*>& Live() {
    static std::vector<CameraBrain*> live;
    return live;
}

// Float sums of frame times fall a hair short of the blend's time.
constexpr float TIME_TOLERANCE = 1e-5f;

void StepAll() {
    // By index: the list only changes through enable and disable, which nothing here calls.
    auto& live = Live();
    for (size_t i = 0; i < live.size(); ++i) {
        CameraBrain* brain = live[i];
        brain->ManualUpdate(brain->ignoreTimeScale() ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void HookOnce() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Runtime::Hook(FrameHook::CameraBrain).Subscribe([] { StepAll(); });
}
}  // namespace

void CameraBrain::Describe(TypeBuilder<CameraBrain>& type) {
    type.Base<Behaviour>();
    type.Field("m_DefaultBlend", &CameraBrain::m_DefaultBlend);
    type.Field("m_IgnoreTimeScale", &CameraBrain::m_IgnoreTimeScale);
}

CameraBrain::~CameraBrain() {
    OnDisable();
}

const std::vector<CameraBrain*>& CameraBrain::allLive() {
    return Live();
}

void CameraBrain::SetDefaultBlend(const CameraBlendDefinition& blend) {
    if (!std::isfinite(blend.m_Time) || blend.m_Time < 0.0f) {
        Debug::LogError("CameraBrain: a blend time must be a finite number of seconds, 0 or more.");
        return;
    }
    m_DefaultBlend = blend;
}

void CameraBrain::OnEnable() {
    HookOnce();
    // Whatever was live before is taken over at once, not blended from a stale picture.
    m_live = nullptr;
    m_from = nullptr;
    m_hasOutput = false;
    m_blending = false;
    IndexedList::Add(Live(), this, &CameraBrain::m_liveIndex);
}

void CameraBrain::OnDisable() {
    IndexedList::Remove(Live(), this, &CameraBrain::m_liveIndex);
}

VirtualCamera* CameraBrain::ChooseLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::allLive())
        if (!best || v->priority() > best->priority() ||
            (v->priority() == best->priority() && v->enableStamp() > best->enableStamp()))
            best = v;
    return best;
}

void CameraBrain::ManualUpdate(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Every enabled camera follows its targets, live or not, so one that becomes live is already
    // where it should be and one being left keeps moving during the blend.
    const auto& cameras = VirtualCamera::allLive();
    for (size_t i = 0; i < cameras.size(); ++i) cameras[i]->UpdateCameraState(dt);

    VirtualCamera* next = ChooseLive();
    VirtualCamera* current = m_live.Get();
    if (next != current) {
        if (next && m_hasOutput && !m_DefaultBlend.IsCut()) {
            // From a camera that is simply live, follow it; from a blend under way (or a camera that
            // is gone), start from the picture as it is now.
            if (m_blending || !current) {
                // A blend round one target is still aimed at it wherever it was stopped.
                Transform* shared = m_blending && current ? current->lookAt() : nullptr;
                m_fromLookAt = shared && m_fromLookAt.Get() == shared ? shared : nullptr;
                m_from = nullptr;
                m_fromState = m_output;
            } else {
                m_from = current;
                m_fromState = current->state();
                m_fromLookAt = current->lookAt();
            }
            m_blend = m_DefaultBlend;
            m_duration = m_blend.m_Time;
            m_elapsed = 0;
            m_blending = true;
        } else {
            m_blending = false;
            m_from = nullptr;
            m_fromLookAt = nullptr;
        }
        m_live = next;
    } else if (m_blending) {
        m_elapsed += dt;
        if (m_elapsed + TIME_TOLERANCE >= m_duration) {
            m_blending = false;
            m_from = nullptr;
        }
    }
    if (!next) {
        m_blending = false;
        m_from = nullptr;
        return;
    }
    CameraState out = next->state();
    if (m_blending) {
        if (VirtualCamera* from = m_from.Get(); from && from->isActiveAndEnabled())
            m_fromState = from->state();
        out = Blend(*next, m_blend.Weight(m_elapsed / m_duration));
    }
    Apply(out);
}

CameraState CameraBrain::Blend(VirtualCamera& to, float weight) const {
    const CameraState& a = m_fromState;
    const CameraState& b = to.state();
    Transform* target = to.lookAt();
    VirtualCamera* from = m_from.Get();
    Transform* fromTarget = from && from->isActiveAndEnabled() ? from->lookAt() : m_fromLookAt.Get();
    if (!target || target != fromTarget) return CameraState::Lerp(a, b, weight);
    // Round the target: the direction from it turns along the short arc while the distance blends.
    const Vector3 centre = target->position();
    const Vector3 ra = a.position - centre, rb = b.position - centre;
    const float la = ra.magnitude(), lb = rb.magnitude();
    if (!std::isfinite(la) || !std::isfinite(lb) || la < 1e-4f || lb < 1e-4f)
        return CameraState::Lerp(a, b, weight);
    const Vector3 da = ra / la, db = rb / lb;
    const Vector3 direction =
        (Quaternion::Slerp(Quaternion::identity(), Quaternion::FromToRotation(da, db), weight) * da)
            .normalized();
    // Looking straight down or up at the target has no heading to aim with.
    const float level = 0.9999f;
    if (std::fabs(da.y) > level || std::fabs(db.y) > level || std::fabs(direction.y) > level)
        return CameraState::Lerp(a, b, weight);
    CameraState out;
    out.position = centre + direction * (la + (lb - la) * weight);
    // Each camera's aim as a turn away from looking straight at the target, blended and applied to
    // the look from the blended position.
    const Quaternion lookA = Quaternion::LookRotation(-da), lookB = Quaternion::LookRotation(-db);
    const Quaternion offA = Quaternion::Inverse(lookA) * a.rotation.normalized();
    const Quaternion offB = Quaternion::Inverse(lookB) * b.rotation.normalized();
    out.rotation = Quaternion::LookRotation(-direction) * Quaternion::Slerp(offA, offB, weight);
    out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * weight;
    return out;
}

void CameraBrain::Apply(const CameraState& wanted) {
    CameraState state = wanted;
    state.rotation = state.rotation.normalized();
    const bool finite = std::isfinite(state.position.x) && std::isfinite(state.position.y) &&
                        std::isfinite(state.position.z) && std::isfinite(state.rotation.x) &&
                        std::isfinite(state.rotation.y) && std::isfinite(state.rotation.z) &&
                        std::isfinite(state.rotation.w) && std::isfinite(state.fieldOfView);
    // The last gate before the real camera: a picture that is not a number is never shown.
    if (!finite) {
        // Said last: a log listener may do anything, even destroy this brain.
        const bool report = !m_reportedBadState;
        m_reportedBadState = true;
        if (report)
            Debug::LogError(
                fmt::format("CameraBrain on \"{}\": the live camera's state is not a finite "
                            "number; the camera stays where it was.",
                            gameObject()->name));
        return;
    }
    m_reportedBadState = false;
    m_output = state;
    m_hasOutput = true;
    transform()->SetPositionAndRotation(state.position, state.rotation);
    if (Camera* camera = gameObject()->GetComponent<Camera>()) camera->SetFieldOfView(state.fieldOfView);
}

}  // namespace engine
