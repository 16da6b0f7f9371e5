/*
 * Gives render tests a small world to draw in and ways to look at the result. Set-up starts the
 * null back end; a test that needs pixels first calls Offscreen, usually through
 * REQUIRE_OFFSCREEN, which puts a GL back end in its place. The Make helpers then fill the scene,
 * a frame runs, and Read copies it out for checking. The fixture owns the materials and renderers
 * get plain pointers to them, so they are released last.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/base/Delegate.h"
#include "engine/camera/Camera.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace enginetest {

// A world with a camera at the origin looking along +z; `Offscreen` renders real pixels (skipped,
// with the reason, where EGL gives no context), otherwise the null back end.
class RenderTest : public EngineTest {
protected:
    // The sides differ, so code that mixes up width and height gives a wrong picture instead of
    // passing by luck.
    static constexpr int W = 64;
    static constexpr int H = 96;

    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), W, H);
    }
    void TearDown() override {
        // Ends the world while the back end and the materials still exist, then drops the back
        // end, and frees the materials once nothing is left to draw with them.
        EngineTest::TearDown();
        engine::RenderWorld::Shutdown();
        m_materials.clear();
    }
    // False (and the test skipped) without EGL.
    bool Offscreen(engine::EglContext::Api api = engine::EglContext::Api::GlFirst) {
        // Filled by whichever step fails. Both failures return before Start, so the null back end
        // stays in place.
        std::string error;
        auto context = engine::EglContext::Create(W, H, error, api);
        if (!context) {
            m_skipReason = "no offscreen GL here: " + error;
            return false;
        }
        // The back end takes over the context, which therefore lives as long as the rendering that
        // needs it.
        auto backend = engine::GlBackend::Create(std::move(context), error);
        if (!backend) {
            m_skipReason = "GL back end does not start: " + error;
            return false;
        }
        // A second Start after the one in SetUp, with the same size, so pixel positions can be
        // worked out from W and H.
        engine::RenderWorld::Start(std::move(backend), W, H);
        return true;
    }
    // No placement is set, so the camera stays where a new object starts. The default background
    // is opaque blue, against which red and white objects stand out.
    engine::Camera* MakeCamera(const engine::Color& background = engine::Color(0, 0, 1, 1)) {
        engine::GameObject* o = engine::GameObject::Create("Camera");
        o->SetTag("MainCamera");
        auto* camera = o->AddComponent<engine::Camera>();
        camera->SetBackgroundColor(background);
        return camera;
    }
    engine::Material* MakeMaterial(const engine::Color& color,
                                   engine::ShaderKind kind = engine::ShaderKind::Unlit,
                                   engine::RenderMode mode = engine::RenderMode::Opaque) {
        auto m = std::make_unique<engine::Material>();
        m->SetColor(color);
        m->SetShader(kind);
        m->SetRenderMode(mode);
        // The list holds owners, so when it grows only they move; pointers returned earlier stay
        // valid until TearDown.
        m_materials.push_back(std::move(m));
        return m_materials.back().get();
    }
    engine::MeshRenderer* MakeCube(const engine::Vector3& position, engine::Material* material) {
        engine::GameObject* o = engine::GameObject::Create("Cube");
        o->transform()->SetPosition(position);
        o->AddComponent<engine::MeshFilter>()->SetPrimitive("Cube");
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(material);
        return r;
    }
    // The last rendered frame, RGBA, bottom row first.
    struct Pixels {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        std::array<int, 4> At(int x, int y) const {
            // Four bytes a pixel, row after row: at width 64, pixel (2, 1) starts at (1 * 64 + 2)
            // * 4 = 264. The caller keeps x and y inside the frame.
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
        }
    };
    Pixels Read() {
        Pixels f;
        // An EXPECT, since ASSERT cannot be used in a function that returns a value; a failed read
        // marks the test as failed but still returns.
        EXPECT_TRUE(engine::RenderWorld::backend()->ReadPixels(f.rgba, f.width, f.height));
        return f;
    }

    // Errors logged while it lives, kept off stderr.
    struct ErrorLog {
        std::vector<std::string> errors;
        // Kept as a member because the destructor must unsubscribe the same delegate. It captures
        // this, so a log must stay where it was made and not be copied.
        engine::Delegate<engine::Debug::LogMessageHandler> handler =
            [this](const std::string& m, const std::string&, engine::LogType t) {
                // Warnings and plain messages are ignored, so an empty list means no errors, not
                // silence.
                if (t == engine::LogType::Error) errors.push_back(m);
            };
        ErrorLog() {
            engine::Debug::SetStderrEnabled(false);
            engine::Debug::logMessageReceived().Subscribe(handler);
        }
        ~ErrorLog() {
            // Must happen before the members go, or a later message would reach a dead list.
            engine::Debug::logMessageReceived().Unsubscribe(handler);
            engine::Debug::SetStderrEnabled(true);
        }
    };

    std::string m_skipReason;
    std::vector<std::unique_ptr<engine::Material>> m_materials;
};

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper. Use it in the test body, before anything is drawn.
#define REQUIRE_OFFSCREEN()                             \
    do {                                                \
        if (!Offscreen()) GTEST_SKIP() << m_skipReason; \
    } while (0)

}  // namespace enginetest
