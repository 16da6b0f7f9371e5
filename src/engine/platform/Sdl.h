#pragma once
#include <cstdint>
#include <string>

namespace engine {

// The one place SDL is started and stopped. Each subsystem (video and events here, audio
// elsewhere) is asked for and given back separately, counted, so SDL_Quit runs only once nobody
// uses any.
class Sdl {
public:
    // SDL_INIT_* flags; false with SDL's reason in `error`.
    static bool Acquire(uint32_t subsystems, std::string& error);
    static void Release(uint32_t subsystems);
};

}  // namespace engine
