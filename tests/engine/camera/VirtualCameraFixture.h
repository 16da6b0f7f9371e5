/*
 * Sets up a filmed scene for tests: MakeBrain has to come first, because it sets the m_camera that
 * CameraAt reads, and MakeVcam then adds the virtual cameras the brain chooses from.
 */
#pragma once
#include "../render/RenderFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

namespace enginetest {

// A real camera with a brain, and virtual cameras placed for it (null back end).
class VirtualCameraFixture : public RenderTest {
protected:
    using Style = engine::CameraBlendDefinition::Style;

    engine::CameraBrain* MakeBrain(Style style, float seconds) {
        m_camera = MakeCamera();
        auto* brain = m_camera->gameObject()->AddComponent<engine::CameraBrain>();
        engine::CameraBlendDefinition blend;
        blend.m_Style = style;
        blend.m_Time = seconds;
        brain->SetDefaultBlend(blend);
        return brain;
    }
    // The component is enabled as it is added, so among cameras of equal priority the one made
    // last wins.
    engine::VirtualCamera* MakeVcam(const char* name, int priority, const engine::Vector3& position,
                                    float fov = 60) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform()->SetPosition(position);
        auto* v = o->AddComponent<engine::VirtualCamera>();
        v->SetPriority(priority);
        v->SetFieldOfView(fov);
        return v;
    }
    engine::Vector3 CameraAt() const { return m_camera->transform()->position(); }

    // Null until MakeBrain runs, and not to be used once a test has destroyed the camera's object.
    engine::Camera* m_camera = nullptr;
};

}  // namespace enginetest
