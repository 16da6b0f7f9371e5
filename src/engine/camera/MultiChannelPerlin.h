#pragma once
#include "engine/base/Vector3.h"
#include "engine/camera/CameraState.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// The noise stage of a virtual camera on the same object: Perlin noise on each position axis (in
// the camera's own axes, world units) and each rotation axis (degrees), added after the camera has
// followed and aimed. The authored amplitudes and frequency are the profile; the two gains scale
// them at run time (a shake raises them, then sets them back to 0). Noise time advances by the
// frame time times the frequency gain, so changing the gain never jumps the picture. A gain of 0
// adds exactly nothing. A shake whose amplitude times gain overflows a float is left out (one
// error), so the camera never receives a value that is not a number.
class MultiChannelPerlin final : public Component {
public:
    static void Describe(TypeBuilder<MultiChannelPerlin>& type);

    float amplitudeGain() const { return m_AmplitudeGain; }
    // Refused with an error when not finite; negative gains mirror the noise.
    void SetAmplitudeGain(float gain);
    float frequencyGain() const { return m_FrequencyGain; }
    void SetFrequencyGain(float gain);

    Vector3 positionAmplitude() const { return m_PositionAmplitude; }
    void SetPositionAmplitude(const Vector3& a);
    Vector3 rotationAmplitude() const { return m_RotationAmplitude; }
    void SetRotationAmplitude(const Vector3& degrees);
    float frequency() const { return m_Frequency; }
    void SetFrequency(float hertz);

    // Advances the noise by `dt` seconds (not finite: 0) and adds it to `state`. Called by the
    // virtual camera.
    void Apply(CameraState& state, float dt);

private:
    float m_AmplitudeGain = 1.0f;
    float m_FrequencyGain = 1.0f;
    Vector3 m_PositionAmplitude{0.0f, 0.0f, 0.0f};
    Vector3 m_RotationAmplitude{1.0f, 1.0f, 0.0f};
    float m_Frequency = 1.0f;  // Hz at frequency gain 1
    float m_Seed = 0.0f;       // shifts the noise, so two cameras do not shake alike
    double m_time = 0;
    bool m_reportedOverflow = false;
};

}  // namespace engine
