#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/BaseBehaviour.h"
#include "core/ui/UIAnimState.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"

namespace engine {
class Animator;
struct AnimatorStateInfo;
}  // namespace engine

namespace TSCore::UI {

// Plays named states of the engine animator on the same object and reports when the one it
// started has finished; optionally moves the animation to where the object stood when it began.
class UIAnimator : public BaseBehaviour {
public:
    using Callback = engine::Delegate<void()>;

    static void Describe(engine::TypeBuilder<UIAnimator>& type);

    // False (and onFinished never runs) when the animator is off or missing, the object is not
    // active, the name is not a known state or not one the animator has, or checkIsPlayingFirst is
    // set and the state already plays on the layer.
    bool PlayAnimation(std::string_view animationName, Callback onFinished = nullptr, float startTime = 0.0f,
                       bool checkIsPlayingFirst = false, float crossFade = 0.0f, int layer = 0);
    void AddState(std::string name);
    // Renames the state at that index; out of range is an error and changes nothing.
    void ChangeAnimaState(int index, std::string animationName);
    bool HasAnimationStateWithName(std::string_view stateName) const;
    UIAnimState* GetAnimStateFromAnimationName(std::string_view animationName);
    UIAnimState* GetAnimStateFromAnimationNameHash(int animationNameHash);
    const std::vector<UIAnimState>& GetAnimationList() const { return m_animStates; }
    // The active state's name, or "" when none.
    std::string GetCurrentAnim() const;
    void SetAnimator(engine::Animator* animator);
    engine::Animator* GetAnimator() const;
    void SetAnimatorSpeed(float speed);
    void StopAnimator();
    // Calls and clears the finish callback.
    void AnimationFinished();

    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = false;
    bool m_turnOnAnimatorOnEnable = true;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    int IndexOf(std::string_view name) const;
    int IndexOfHash(int hash);
    bool IsActiveHash(int hash);
    // The incoming state becomes the active, started one once the animator plays it.
    void TakeIncomingWhenPlaying(const engine::AnimatorStateInfo& info);

    std::vector<UIAnimState> m_animStates;
    engine::Ref<engine::Animator> m_animator;
    engine::Vector3 m_startPosition;
    engine::Vector3 m_lastRelativePosition;  // what the relative mode wrote last
    bool m_animStarted = false;
    Callback m_animFinishedCallback;
    // Indices into m_animStates (which may grow), -1 for none.
    int m_activeUIAnimState = -1;
    int m_incomingUIAnimState = -1;
    bool m_activeAnimHasFinished = false;
    float m_currentClipTime = 0;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
    int m_layer = 0;
};

}  // namespace TSCore::UI
