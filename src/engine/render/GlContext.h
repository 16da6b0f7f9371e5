#pragma once

namespace engine {

// A current GL or GLES context with somewhere to show frames.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool IsGles() const = 0;
    // Offscreen contexts have no default framebuffer: the back end draws into its own.
    virtual bool IsOffscreen() const = 0;
    virtual void MakeCurrent() = 0;
    virtual void Present() = 0;
    // The drawable size in pixels (a window's can change; high-DPI screens give more than its size).
    virtual void DrawableSize(int& width, int& height) const = 0;
};

}  // namespace engine
