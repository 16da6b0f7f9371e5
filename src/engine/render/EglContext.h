#pragma once
#include <memory>
#include <string>

#include "engine/render/GlContext.h"

namespace engine {

// A GL 3.3 core context (or, failing that, GLES 3.0) with no display server and no window: EGL's
// surfaceless platform (Mesa's software rasteriser on machines without a GPU). Frames go into the
// back end's own framebuffer of the given size.
class EglContext final : public GlContext {
public:
    enum class Api { GlFirst, GlesOnly };
    // Null with the reason in `error` when EGL or a fitting context is not available here. GlesOnly
    // asks for what phones have, to check the GLES path on a desktop.
    static std::unique_ptr<EglContext> Create(int width, int height, std::string& error,
                                              Api api = Api::GlFirst);
    ~EglContext() override;

    bool IsGles() const override { return m_gles; }
    bool IsOffscreen() const override { return true; }
    void MakeCurrent() override;
    // Finishes the frame: with no swap to wait on, a software driver would queue every frame
    // drawn and grow without bound.
    void Present() override;
    void DrawableSize(int& width, int& height) const override;

private:
    EglContext() = default;
    void* m_display = nullptr;
    void* m_context = nullptr;
    bool m_gles = false;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace engine
