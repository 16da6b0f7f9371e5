/*
 * Makes an OpenGL context that needs no window and no EGL surface. Create checks the client
 * extensions, initialises the display, then tries its list of context kinds in order and keeps the
 * first that can be made current. The returned object is therefore already current on the calling
 * thread, while each failure returns null with a reason in the error string. The destructor gives
 * back the context but leaves the display running.
 */
#include "engine/render/EglContext.h"

#include <cstring>

#include <fmt/format.h>
// <EGL/egl.h> next to epoxy's GL header clashes; epoxy's own EGL header does not.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace engine {

namespace {
// Matches whole names in a space-separated list: a plain strstr would also find a name that is
// only the beginning of a longer one. A null list counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
}  // namespace

std::unique_ptr<EglContext> EglContext::Create(int width, int height, std::string& error, Api api) {
    // Asked without a display, EGL reports its client extensions, which must be known before
    // choosing how to open one. Where it cannot answer it returns null, which HasExtension takes
    // as false.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") ||
        !HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        error = "EGL has no surfaceless platform here (EGL_MESA_platform_surfaceless)";
        return nullptr;
    }
    // The EXT entry point: libepoxy's EGL 1.5 eglGetPlatformDisplay aborts on this Mesa.
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = fmt::format("EGL surfaceless display does not initialise (error 0x{:x})", eglGetError());
        return nullptr;
    }
    // Owned from here on, so returning null below runs the destructor, which finds m_context still
    // null and destroys no context.
    std::unique_ptr<EglContext> self(new EglContext());
    self->m_display = display;
    self->m_width = width;
    self->m_height = height;

    struct Attempt {
        EGLenum api;
        EGLint renderable;
        EGLint attributes[8];
        bool gles;
    };
    const Attempt attempts[] = {
        {EGL_OPENGL_API,
         EGL_OPENGL_BIT,
         {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE},
         false},
        {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE}, true},
    };
    for (const Attempt& attempt : attempts) {
        // GlesOnly leaves just the second entry, so desktop GL is not tried even where it would
        // work.
        if (api == Api::GlesOnly && !attempt.gles) continue;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                           attempt.renderable, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Finding no config does not end the attempt: a null config asks for a context without
        // one, which drivers with that extension accept. Others fail at eglCreateContext, and the
        // loop moves on.
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) config = nullptr;
        // Must come before eglCreateContext, which makes a context for whichever API is bound on
        // this thread.
        if (!eglBindAPI(attempt.api)) continue;
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attempt.attributes);
        if (context == EGL_NO_CONTEXT) continue;
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            // Destroyed here because m_context is set only after success, so the destructor would
            // not know of this one.
            eglDestroyContext(display, context);
            continue;
        }
        self->m_context = context;
        self->m_gles = attempt.gles;
        return self;
    }
    error =
        fmt::format("EGL gives neither a GL 3.3 core nor a GLES 3.0 context (error 0x{:x})", eglGetError());
    return nullptr;
}

EglContext::~EglContext() {
    if (!m_display) return;
    // Released first, since EGL puts off destroying a context for as long as it is current on a
    // thread.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(m_display, m_context);
    // The display stays initialised: EGL displays are per process anyway, and terminating one
    // unloads the driver, which makes every later start slower and hides what the driver keeps.
}

void EglContext::MakeCurrent() {
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
}

void EglContext::Present() {
    // Blocks until the commands of the context current on this thread are done, so this context
    // must be the current one.
    glFinish();
}

void EglContext::DrawableSize(int& width, int& height) const {
    // The size given to Create, which stays fixed as there is no window to resize.
    width = m_width;
    height = m_height;
}

}  // namespace engine
