#include "engine/platform/Sdl.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine {

namespace {
int s_users = 0;

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA's library prints its own lines for every device it probes and fails to find (eight on a
// machine without a sound card) before SDL reports the one failure the engine logs. Its error
// handler is a process-wide setting: set through a handle kept open, it holds for SDL's own load of
// the library. Loaded at run time, so a machine without ALSA needs nothing.
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&SilentAlsa);
    // Never closed: the handler must outlive SDL's handle.
}
#else
void QuietAlsa() {}
#endif
}  // namespace

bool Sdl::Acquire(uint32_t subsystems, std::string& error) {
    if (subsystems & SDL_INIT_AUDIO) QuietAlsa();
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
