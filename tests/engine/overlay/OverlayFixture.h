#pragma once
#include "engine/input/Input.h"
#include "engine/overlay/ImmediateOverlay.h"
#include "engine/time/Time.h"
#include "render/RenderFixture.h"

namespace enginetest {

// A render world with the overlay installed and pointer events from a script.
class OverlayFixture : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::Input::Install();
        engine::Input::Reset();
        engine::Input::SetSource(&m_script);
        engine::ImmediateOverlay::Install();
    }
    void TearDown() override {
        engine::ImmediateOverlay::Uninstall();
        engine::Input::SetSource(nullptr);
        engine::Input::Reset();
        RenderTest::TearDown();
    }
    // Pointer events due at the next frame's input step (positions y up).
    void Pointer(engine::PointerEventType type, float x, float y) {
        engine::PointerEvent e;
        e.type = type;
        e.position = {x, y};
        e.time = engine::Time::unscaledTimeAsDouble() + 1.0 / 60.0;
        m_script.Add(e);
    }

    engine::ScriptedPointerSource m_script;
};

}  // namespace enginetest
