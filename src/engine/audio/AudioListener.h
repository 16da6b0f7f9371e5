#pragma once
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// The ears of the scene. Sound is not placed in space, so the component only marks where they
// are; the statics act on the whole output: `volume` scales it (0 to 1), `pause` holds every
// voice where it is and silences the output until cleared. Main thread only.
class AudioListener : public Behaviour {
public:
    static void Describe(TypeBuilder<AudioListener>& type);

    static float volume();
    // Clamped to 0..1; a value that is not a number is refused with an error.
    static void SetVolume(float volume);
    static bool pause();
    static void SetPause(bool paused);
    // Back to full volume and not paused (tests, shutdown).
    static void Reset();
};

}  // namespace engine
