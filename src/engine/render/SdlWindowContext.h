#pragma once
#include <memory>
#include <string>

#include "engine/render/GlContext.h"

struct SDL_Window;

namespace engine {

// A resizable, high-DPI aware SDL window with a GL 3.3 core context (GLES 3.0 where that is what
// the platform has), shown with vsync. Starts SDL's video subsystem and gives it back when closed.
class SdlWindowContext final : public GlContext {
public:
    // Null with the reason when there is no display or no fitting context. With `fitToDisplay` a
    // size that does not fit the display's usable area shrinks, keeping its shape, and the window is
    // placed wholly on it (WindowPlacement); without, the size is taken as given, centred.
    static std::unique_ptr<SdlWindowContext> Open(const std::string& title, int width, int height,
                                                  std::string& error, bool fitToDisplay = false);
    ~SdlWindowContext() override;

    bool IsGles() const override { return m_gles; }
    bool IsOffscreen() const override { return false; }
    void MakeCurrent() override;
    void Present() override;
    void DrawableSize(int& width, int& height) const override;
    // Drawable pixels per window unit.
    float PixelsPerPoint() const;

private:
    SdlWindowContext() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_gles = false;
    bool m_vsync = false;
    double m_lastSwap = 0;  // steady-clock seconds when the last swap returned
};

}  // namespace engine
