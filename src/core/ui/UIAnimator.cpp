/*
 * Starts animator states by name, watches them frame by frame and runs one callback when the
 * started state ends. PlayAnimation only records a state as incoming; Update or LateUpdate makes
 * it the active one when the animator reports its hash, and a later Update detects the end.
 * LateUpdate then corrects the object's position, because it has to work on what the animator
 * wrote in the same frame. States are referred to by index into m_animStates, and their hashes are
 * computed on demand.
 */
#include "core/ui/UIAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace TSCore::UI {

namespace {
// How far the first frame is advanced so it is already posed.
constexpr float FIRST_FRAME_STEP = 0.02f;
}  // namespace

void UIAnimator::Describe(engine::TypeBuilder<UIAnimator>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_animStates", &UIAnimator::m_animStates);
    type.Field("m_animator", &UIAnimator::m_animator);
    type.Field("m_useFirstFrameHack", &UIAnimator::m_useFirstFrameHack);
    type.Field("m_continueAnimationOnEnable", &UIAnimator::m_continueAnimationOnEnable);
    type.Field("m_turnOnAnimatorOnEnable", &UIAnimator::m_turnOnAnimatorOnEnable);
}

void UIAnimator::Awake() {
    // An animator already set, by content or SetAnimator, is kept; the object's own is only the
    // fallback.
    if (!m_animator) m_animator = GetComponent<engine::Animator>();
}

void UIAnimator::Start() {
    if (m_useFirstFrameHack && m_animator) m_animator->Update(FIRST_FRAME_STEP);
}

void UIAnimator::OnEnable() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    // Play comes after SetEnabled, and m_currentClipTime holds the normalised time last read: a
    // state disabled at 0.4 resumes at 0.4, not at its beginning.
    if (m_activeUIAnimState >= 0 && m_continueAnimationOnEnable)
        animator->Play(m_animStates[m_activeUIAnimState].NameHash(), m_layer, m_currentClipTime);
}

void UIAnimator::OnDisable() {
    if (m_animator) m_animator->SetEnabled(false);
}

bool UIAnimator::PlayAnimation(std::string_view animationName, Callback onFinished, float startTime,
                               bool checkIsPlayingFirst, float crossFade, int layer) {
    engine::Animator* animator = m_animator.Get();
    // All refusals come before the first member is written, so a refused call leaves the running
    // animation and its callback as they were.
    if (!animator || !animator->enabled() || !gameObject()->activeInHierarchy()) return false;
    const int index = IndexOf(animationName);
    if (index < 0) return false;
    const int hash = m_animStates[index].NameHash();
    if (layer < 0 || layer >= animator->layerCount() || !animator->HasState(layer, hash)) {
        engine::Debug::LogWarning("UIAnimator on \"" + gameObject()->name +
                                  "\": the animator has no state \"" + std::string(animationName) +
                                  "\" on layer " + std::to_string(layer));
        return false;
    }
    if (checkIsPlayingFirst && animator->GetCurrentAnimatorStateInfo(layer).shortNameHash == hash)
        return false;

    m_incomingUIAnimState = index;
    // Replaces a callback still waiting: when a second animation starts before the first has
    // ended, the first one's callback is dropped without being called.
    m_animFinishedCallback = std::move(onFinished);
    m_startPosition = transform()->localPosition();
    // Starting from the same value lets LateUpdate recognise, in the very first frame, the axes
    // the clip does not write.
    m_lastRelativePosition = m_startPosition;
    m_isRelativePosition = m_animStates[index].isPositionRelative;
    m_isOverrideFirstPosition = m_animStates[index].overrideFirstPosition;
    m_layer = layer;
    // startTime applies only without a cross-fade.
    if (crossFade > 0)
        animator->CrossFade(hash, crossFade, layer);
    else
        animator->Play(hash, layer, startTime);
    m_currentClipTime = 0;
    // Holds back LateUpdate's position changes until the animator really plays the new state.
    m_animStarted = false;
    return true;
}

void UIAnimator::Update() {
    engine::Animator* animator = m_animator.Get();
    // m_layer was checked against the animator of that PlayAnimation call; SetAnimator may since
    // have set one with fewer layers.
    if (!animator || m_layer >= animator->layerCount()) return;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(m_layer);
    m_currentClipTime = info.normalizedTime;
    if (m_incomingUIAnimState >= 0) {
        TakeIncomingWhenPlaying(info);
        // The end is not tested in the Update that takes the state over, so even a state of zero
        // length finishes one Update later at the earliest.
        return;
    }
    if (m_activeUIAnimState >= 0 && m_animStarted && !m_activeAnimHasFinished) {
        const bool moved = !IsActiveHash(info.shortNameHash);
        // Finished means one full pass (normalised time 1), the animator having left the state, or
        // a state without length, which has no pass to wait for.
        if (info.normalizedTime >= 1.0f || moved || info.length <= 0) {
            // Set before the callback runs, so that a looping state, whose time stays at or above
            // 1, reports its end once and not in every frame.
            m_activeAnimHasFinished = true;
            AnimationFinished();
        }
    }
    // The animator went on to another state by itself (a transition): follow it when it is known.
    if (info.valid && !IsActiveHash(info.shortNameHash)) {
        const int index = IndexOfHash(info.shortNameHash);
        if (index >= 0) {
            m_activeUIAnimState = index;
            m_activeAnimHasFinished = false;
            m_animStarted = true;
        }
    }
}

void UIAnimator::TakeIncomingWhenPlaying(const engine::AnimatorStateInfo& info) {
    // During a cross-fade the animator may still report the old state; the incoming one then keeps
    // waiting.
    if (!info.valid || info.shortNameHash != m_animStates[m_incomingUIAnimState].NameHash()) return;
    m_activeUIAnimState = m_incomingUIAnimState;
    m_incomingUIAnimState = -1;
    m_activeAnimHasFinished = false;
    m_animStarted = true;
}

void UIAnimator::LateUpdate() {
    engine::Animator* animator = m_animator.Get();
    if (!animator || !animator->enabled()) return;
    // Played after this frame's Update (from a routine or a later Update): the animator has
    // already posed the new state, so it counts as started now, or this frame would show the raw
    // clip position.
    if (m_incomingUIAnimState >= 0 && m_layer < animator->layerCount()) {
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(m_layer);
        m_currentClipTime = info.normalizedTime;
        TakeIncomingWhenPlaying(info);
    }
    if (!m_animStarted) return;
    engine::Transform* t = transform();
    // Relative mode wins when a state has both flags. With a start x of 100, a clip value of 10
    // becomes 110; next frame the clip writes 20, which differs from 110, and becomes 120.
    if (m_isRelativePosition) {
        // Only axes the animator wrote this frame are offset: one it leaves alone still holds what
        // was set last time, and offsetting it again would make it drift.
        engine::Vector3 p = t->localPosition();
        float* now[3] = {&p.x, &p.y, &p.z};
        const float last[3] = {m_lastRelativePosition.x, m_lastRelativePosition.y, m_lastRelativePosition.z};
        const float start[3] = {m_startPosition.x, m_startPosition.y, m_startPosition.z};
        for (int axis = 0; axis < 3; ++axis)
            if (*now[axis] != last[axis]) *now[axis] += start[axis];
        m_lastRelativePosition = p;
        t->SetLocalPosition(p);
    } else if (m_isOverrideFirstPosition) {
        // Blends from the start position to the clip's: with start x 100, clip x 20 and time 0.25,
        // the difference of 80 shrinks to 60 and x becomes 80. At time 1 only the clip's position
        // is left.
        const engine::Vector3 p = t->localPosition();
        t->SetLocalPosition(
            p + engine::Vector3::Lerp(m_startPosition - p, engine::Vector3::zero(), m_currentClipTime));
    }
}

void UIAnimator::AddState(std::string name) {
    UIAnimState state;
    state.animationName = std::move(name);
    m_animStates.push_back(std::move(state));
}

void UIAnimator::ChangeAnimaState(int index, std::string animationName) {
    if (index < 0 || index >= static_cast<int>(m_animStates.size())) {
        engine::Debug::LogError("UIAnimator.ChangeAnimaState: no state at index " + std::to_string(index));
        return;
    }
    m_animStates[index].animationName = std::move(animationName);
    // Makes NameHash compute the hash again; the old one would still play the state of the former
    // name.
    m_animStates[index].animationNameHash = -1;
}

bool UIAnimator::HasAnimationStateWithName(std::string_view stateName) const {
    // Searches the list only; the animator may still lack the state, and PlayAnimation then
    // returns false.
    return IndexOf(stateName) >= 0;
}

UIAnimState* UIAnimator::GetAnimStateFromAnimationName(std::string_view animationName) {
    const int index = IndexOf(animationName);
    // Points into the vector, so the pointer must not be kept across AddState, which may move the
    // elements.
    return index >= 0 ? &m_animStates[index] : nullptr;
}

UIAnimState* UIAnimator::GetAnimStateFromAnimationNameHash(int animationNameHash) {
    const int index = IndexOfHash(animationNameHash);
    return index >= 0 ? &m_animStates[index] : nullptr;
}

std::string UIAnimator::GetCurrentAnim() const {
    // While an incoming state waits this is still the previous one, and a finished state stays
    // active until another takes over.
    return m_activeUIAnimState >= 0 ? m_animStates[m_activeUIAnimState].animationName : std::string();
}

void UIAnimator::SetAnimator(engine::Animator* animator) {
    m_animator = animator;
}

engine::Animator* UIAnimator::GetAnimator() const {
    return m_animator.Get();
}

void UIAnimator::SetAnimatorSpeed(float speed) {
    if (m_animator) m_animator->SetSpeed(speed);
}

void UIAnimator::StopAnimator() {
    // The active state and the waiting callback are kept; PlayAnimation refuses until the animator
    // is enabled again.
    if (m_animator) m_animator->SetEnabled(false);
}

void UIAnimator::AnimationFinished() {
    // Cleared before the call: the callback may start the next animation with a new one.
    Callback callback = std::move(m_animFinishedCallback);
    m_animFinishedCallback = nullptr;
    if (callback) callback();
}

int UIAnimator::IndexOf(std::string_view name) const {
    // With duplicate names the first entry wins.
    for (size_t i = 0; i < m_animStates.size(); ++i)
        if (m_animStates[i].animationName == name) return static_cast<int>(i);
    return -1;
}

// Not const, because NameHash stores the hash it computes in the state.
int UIAnimator::IndexOfHash(int hash) {
    for (size_t i = 0; i < m_animStates.size(); ++i)
        if (m_animStates[i].NameHash() == hash) return static_cast<int>(i);
    return -1;
}

bool UIAnimator::IsActiveHash(int hash) {
    return m_activeUIAnimState >= 0 && m_animStates[m_activeUIAnimState].NameHash() == hash;
}

}  // namespace TSCore::UI
