/*
 * Each named request goes through Play to the animation wrapper that Awake found. Without a
 * wrapper every call does nothing, so callers need not check for one.
 */
#include "game/CharacteraAnimator.h"

#include "core/ui/UIAnimator.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

void CharacteraAnimator::Describe(engine::TypeBuilder<CharacteraAnimator>& type) {
    type.Base<engine::Behaviour>();
    type.Method("PlayIdle", &CharacteraAnimator::PlayIdle);
    type.Method("PlayRun", &CharacteraAnimator::PlayRun);
    type.Method("PlayCelebration", &CharacteraAnimator::PlayCelebration);
    type.Method("ToggleAnimator", &CharacteraAnimator::ToggleAnimator);
}

void CharacteraAnimator::Awake() {
    // The search runs once, so a wrapper added under the object later is not picked up.
    m_charAnim = GetComponentInChildren<TSCore::UI::UIAnimator>();
}

void CharacteraAnimator::PlayIdle() {
    Play(ANIM_CHARACTER_IDLE_01);
}

void CharacteraAnimator::PlayRun() {
    Play(ANIM_CHARACTER_RUN);
}

void CharacteraAnimator::PlayCelebration() {
    Play(ANIM_CHARACTER_CELEBRATION);
}

void CharacteraAnimator::Play(const char* name) {
    // The wrapper reports a state it cannot play; a character without one just stands still.
    if (TSCore::UI::UIAnimator* anim = m_charAnim.Get()) anim->PlayAnimation(name);
}

void CharacteraAnimator::ToggleAnimator(bool on) {
    TSCore::UI::UIAnimator* anim = m_charAnim.Get();
    if (!anim) return;
    // Only the engine animator is switched, and the wrapper stays as it is. Nothing here turns the
    // animator back on by itself: after ToggleAnimator(false) a caller has to pass true.
    if (engine::Animator* animator = anim->GetAnimator()) animator->SetEnabled(on);
}
