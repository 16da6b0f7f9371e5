/*
 * Starts and stops SDL subsystems and counts the successful starts; each needs one Release, and
 * the last shuts SDL down.
 */
#include "engine/platform/Sdl.h"

#include <SDL.h>

namespace engine {

namespace {
int s_users = 0;
}

bool Sdl::Acquire(uint32_t subsystems, std::string& error) {
    if (SDL_InitSubSystem(subsystems) != 0) {
        error = SDL_GetError();
        return false;
    }
    ++s_users;
    return true;
}

void Sdl::Release(uint32_t subsystems) {
    SDL_QuitSubSystem(subsystems);
    if (--s_users == 0) SDL_Quit();
}

}  // namespace engine
