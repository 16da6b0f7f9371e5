#pragma once
#include "core/BaseBehaviour.h"
#include "core/ui/UIAnimator.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"

// Plays the runner's named animations through the first animation-state wrapper on its object or
// below it.
class CharacteraAnimator : public TSCore::BaseBehaviour {
public:
    static constexpr const char* ANIM_CHARACTER_IDLE_01 = "Character_Idle_01";
    static constexpr const char* ANIM_CHARACTER_RUN = "Character_Run";
    static constexpr const char* ANIM_CHARACTER_CELEBRATION = "Character_Celebration";
    static constexpr const char* ANIM_CHARACTER_DRAWWEAPON = "Character_DrawWeapon";
    static constexpr const char* ANIM_CHARACTER_DRAWNWEAPON = "Character_DrawnWeapon";

    static void Describe(engine::TypeBuilder<CharacteraAnimator>& type);

    void PlayIdle();
    void PlayRun();
    void PlayCelebration();
    // Switches the engine animator behind the wrapper, so a ragdoll is not posed by it.
    void ToggleAnimator(bool on);

    TSCore::UI::UIAnimator* charAnim() const { return m_charAnim.Get(); }

protected:
    void Awake() override;

private:
    void Play(const char* name);

    engine::Ref<TSCore::UI::UIAnimator> m_charAnim;
};
