/*
 * Requests the screen's music from Start, and leaves the music channel alone when no clip was set.
 */
#include "game/ScreenMusic.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/TypeBuilder.h"
#include "facade/Tessel.h"

void ScreenMusic::Describe(engine::TypeBuilder<ScreenMusic>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_music", &ScreenMusic::m_music);
}

void ScreenMusic::Start() {
    if (m_music.audioClip) Tessel::PlayMusic(m_music, 0, true, true);
}
