#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class LightShadows { None, Hard, Soft };

// A directional light shining along its object's forward axis. The first enabled one lights lit
// materials; ambient light is the render world's. With shadows (and the quality settings allowing
// them) what casts darkens what receives, `shadowStrength` of the light taken away; the quality
// setting "HardOnly" draws soft shadows hard.
class Light final : public Behaviour {
public:
    static void Describe(TypeBuilder<Light>& type);
    ~Light() override;

    Color color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    float intensity() const { return m_Intensity; }
    void SetIntensity(float i) { m_Intensity = i; }
    LightShadows shadows() const { return m_Shadows; }
    void SetShadows(LightShadows s) { m_Shadows = s; }
    float shadowStrength() const { return m_ShadowStrength; }
    // Clamped to 0..1; a number that is not finite is refused with an error.
    void SetShadowStrength(float strength);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Validate();
    friend class RenderWorld;
    Color m_Color = Color::white();
    float m_Intensity = 1.0f;
    LightShadows m_Shadows = LightShadows::None;
    float m_ShadowStrength = 1.0f;
    size_t m_worldIndex = SIZE_MAX;
};

}  // namespace engine
