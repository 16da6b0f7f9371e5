/*
 * Keeps the audio service pointer that the accessor forwards to.
 */
#include "core/AudioAccess.h"

namespace TSCore {

AudioAccess::AudioAccess(TSAudio::AudioManager* audioManager) {
    if (!m_audioManager) m_audioManager = audioManager;
}

}  // namespace TSCore
