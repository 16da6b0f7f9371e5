#pragma once
#include "audio/AudioClipReference.h"
#include "core/BaseBehaviour.h"
#include "engine/base/Ref.h"
#include "game/CharacterPlayer.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The sounds and pulses of a run: a thud and a failure pulse when the runner is hit, a fanfare
// and a success pulse when it wins, and a sound when an obstacle starts to shrink under the finger.
// It watches the current stage's runner and obstacles once per frame, so the runner and the
// obstacles need no knowledge of sound or haptics.
class RunFeedback : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<RunFeedback>& type);

    // Set in the scene.
    TSAudio::AudioClipReference m_hitSound;
    TSAudio::AudioClipReference m_winSound;
    TSAudio::AudioClipReference m_shrinkSound;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void GameplayEvents_SlowDown(bool enabled);
    static void Play(const TSAudio::AudioClipReference& clip);

    engine::Ref<CharacterPlayer> m_player;
    int m_lastState = -1;
};
