#pragma once

namespace TSAudio {
class AudioManager;
}

namespace TSCore {

// The audio service as the locator hands it out; it forwards to the service and keeps no state of
// its own.
class AudioAccess {
public:
    // Fills the field only while it is still empty.
    explicit AudioAccess(TSAudio::AudioManager* audioManager);
    AudioAccess(const AudioAccess&) = delete;
    AudioAccess& operator=(const AudioAccess&) = delete;

    TSAudio::AudioManager* GetAudioManager() const { return m_audioManager; }

private:
    TSAudio::AudioManager* m_audioManager = nullptr;
};

}  // namespace TSCore
