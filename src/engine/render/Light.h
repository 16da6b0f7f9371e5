#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// A directional light shining along its object's forward axis. The first enabled one lights lit
// materials; ambient light is the render world's.
class Light final : public Behaviour {
public:
    static void Describe(TypeBuilder<Light>& type);
    ~Light() override;

    Color color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    float intensity() const { return m_Intensity; }
    void SetIntensity(float i) { m_Intensity = i; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    Color m_Color = Color::white();
    float m_Intensity = 1.0f;
    size_t m_worldIndex = SIZE_MAX;
};

}  // namespace engine
