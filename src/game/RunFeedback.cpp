/*
 * Plays sounds and haptics for what happens in a run. The slow-down arrives as an event, while
 * death and win are found by polling the runner's state each frame and acting only when it differs
 * from the last one seen. Since each stage brings a new runner, the remembered state is reset
 * whenever the runner changes.
 */
#include "game/RunFeedback.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/TypeBuilder.h"
#include "facade/Tessel.h"
#include "game/GameLevels.h"
#include "game/GameplayEvents.h"
#include "haptics/HapticsManager.h"

void RunFeedback::Describe(engine::TypeBuilder<RunFeedback>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_hitSound", &RunFeedback::m_hitSound);
    type.Field("m_winSound", &RunFeedback::m_winSound);
    type.Field("m_shrinkSound", &RunFeedback::m_shrinkSound);
}

void RunFeedback::OnEnable() {
    GameplayEvents::SlowDown.Subscribe(BIND(this, GameplayEvents_SlowDown));
}

void RunFeedback::OnDisable() {
    GameplayEvents::SlowDown.Unsubscribe(BIND(this, GameplayEvents_SlowDown));
}

void RunFeedback::Play(const TSAudio::AudioClipReference& clip) {
    // A reference with no clip stays silent, so a sound may be left unset.
    if (clip.audioClip) Tessel::PlayOneShotSFX(clip, clip.volume);
}

void RunFeedback::GameplayEvents_SlowDown(bool enabled) {
    // Time slows for the finger: the obstacles in reach start to shrink.
    if (enabled) Play(m_shrinkSound);
}

void RunFeedback::Update() {
    GameLevels* levels = GameLevels::Instance();
    CharacterPlayer* player = levels ? levels->player() : nullptr;
    if (player != m_player.Get()) {
        m_player = player;
        // Stands for no state seen yet, so the new runner's first state is handled even if it
        // equals the old one's last.
        m_lastState = -1;
    }
    if (!player) return;
    const int state = player->stateMachine().GetState();
    if (state == m_lastState) return;
    // Stored before acting, so a runner that stays DEAD for many frames gives one sound and one
    // haptic.
    m_lastState = state;
    if (state == static_cast<int>(CharacterPlayer::States::DEAD)) {
        Play(m_hitSound);
        Tessel::TriggerHaptics(TSHaptics::HapticsManager::HapticType::FAIL);
    } else if (state == static_cast<int>(CharacterPlayer::States::WIN)) {
        Play(m_winSound);
        Tessel::TriggerHaptics(TSHaptics::HapticsManager::HapticType::SUCCESS);
    }
}
