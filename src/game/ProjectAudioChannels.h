#pragma once
#include "audio/AudioManager.h"

// The game's channel numbers: the framework's three, then one per group the game's mixer adds
// (Example and Example2, in that order after SFX).
class ProjectAudioChannels {
public:
    static constexpr int CHANNEL_ONESHOT = TSAudio::AudioManager::CHANNEL_ONESHOT;
    static constexpr int CHANNEL_MASTER = TSAudio::AudioManager::CHANNEL_MASTER;
    static constexpr int CHANNEL_MUSIC = TSAudio::AudioManager::CHANNEL_MUSIC;
    static constexpr int CHANNEL_SFX = TSAudio::AudioManager::CHANNEL_SFX;
    static constexpr int CHANNEL_EXAMPLE = 3;
    static constexpr int CHANNEL_EXAMPLE2 = 4;
};
