/*
 * Adds smooth pseudo-random shake to a camera state, moving and turning it by noise along the
 * camera's own axes. Each Apply() call advances a private noise clock, samples six channels, three
 * for position and three for rotation, and scales them by the amplitudes and the overall gain. The
 * state is changed only if the whole result is finite. The same validators guard content loading
 * and, for the vectors, the setters, where a refused value leaves the old one in place.
 */
#include "engine/camera/MultiChannelPerlin.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Mathf.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
std::string Finite(const float& v) {
    return std::isfinite(v) ? std::string() : "must be a finite number";
}
std::string FiniteVector(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? std::string()
                                                                          : "must be finite numbers";
}
std::string FrequencyCheck(const float& hz) {
    return std::isfinite(hz) && hz >= 0.0f ? std::string() : "must be a finite frequency, 0 or more";
}

// Returns true when the value is refused, so setters assign on the negated result.
bool Refuse(bool ok, const char* what) {
    if (!ok) Debug::LogError(fmt::format("MultiChannelPerlin: {} must be finite.", what));
    return !ok;
}

// -1..1; each channel reads its own row of the noise field.
float Channel(double t, int channel, float seed) {
    // Rows for one seed lie 7.31 apart: with seed 0, channel 0 reads row 0.3183 and channel 1 row
    // 7.6283. That keeps the axes from moving in step.
    const float row = seed * 13.37f + 0.3183f + 7.31f * static_cast<float>(channel);
    return 2.0f * Mathf::PerlinNoise(static_cast<float>(t), row) - 1.0f;
}
}  // namespace

void MultiChannelPerlin::Describe(TypeBuilder<MultiChannelPerlin>& type) {
    type.Base<Component>();
    type.Field("m_AmplitudeGain", &MultiChannelPerlin::m_AmplitudeGain, &Finite);
    type.Field("m_FrequencyGain", &MultiChannelPerlin::m_FrequencyGain, &Finite);
    type.Field("m_PositionAmplitude", &MultiChannelPerlin::m_PositionAmplitude, &FiniteVector);
    type.Field("m_RotationAmplitude", &MultiChannelPerlin::m_RotationAmplitude, &FiniteVector);
    type.Field("m_Frequency", &MultiChannelPerlin::m_Frequency, &FrequencyCheck);
    type.Field("m_Seed", &MultiChannelPerlin::m_Seed, &Finite);
}

void MultiChannelPerlin::SetAmplitudeGain(float gain) {
    if (!Refuse(std::isfinite(gain), "the amplitude gain")) m_AmplitudeGain = gain;
}
void MultiChannelPerlin::SetFrequencyGain(float gain) {
    if (!Refuse(std::isfinite(gain), "the frequency gain")) m_FrequencyGain = gain;
}
void MultiChannelPerlin::SetPositionAmplitude(const Vector3& a) {
    if (!Refuse(FiniteVector(a).empty(), "the position amplitude")) m_PositionAmplitude = a;
}
void MultiChannelPerlin::SetRotationAmplitude(const Vector3& degrees) {
    if (!Refuse(FiniteVector(degrees).empty(), "the rotation amplitude")) m_RotationAmplitude = degrees;
}
void MultiChannelPerlin::SetFrequency(float hertz) {
    if (!Refuse(std::isfinite(hertz) && hertz >= 0.0f, "the frequency (0 or more)")) m_Frequency = hertz;
}

void MultiChannelPerlin::Apply(CameraState& state, float dt) {
    if (!std::isfinite(dt)) dt = 0.0f;
    // The scaled step is accumulated, rather than total time being multiplied by the frequency, so
    // a change of frequency or gain alters the speed from here on without making the noise jump. A
    // negative gain runs it backwards.
    m_time += static_cast<double>(dt) * m_Frequency * m_FrequencyGain;
    // Kept small, so float noise coordinates keep their fraction bits in long runs.
    if (m_time > 65536.0 || m_time < -65536.0) m_time = std::fmod(m_time, 65536.0);
    if (!std::isfinite(m_time)) m_time = 0.0;
    // Comes after the clock has advanced, so the noise keeps running while muted and resumes
    // further along when the gain returns.
    if (m_AmplitudeGain == 0.0f) return;
    const Vector3 p{m_PositionAmplitude.x * Channel(m_time, 0, m_Seed),
                    m_PositionAmplitude.y * Channel(m_time, 1, m_Seed),
                    m_PositionAmplitude.z * Channel(m_time, 2, m_Seed)};
    const Vector3 r{m_RotationAmplitude.x * Channel(m_time, 3, m_Seed),
                    m_RotationAmplitude.y * Channel(m_time, 4, m_Seed),
                    m_RotationAmplitude.z * Channel(m_time, 5, m_Seed)};
    // The offset is turned by the rotation as it was before the shake, so x, y and z mean the
    // camera's right, up and forward.
    const Vector3 position = state.position + state.rotation * (p * m_AmplitudeGain);
    // Multiplying on the right applies the shake in the camera's local axes, and normalising
    // removes the length drift of the product.
    const Quaternion rotation = (state.rotation * Quaternion::Euler(r * m_AmplitudeGain)).normalized();
    // Gains and amplitudes are each finite, but their product may not be: such a shake is left out.
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
                        std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
                        std::isfinite(rotation.w);
    if (!finite) {
        // The flag is set before logging and cleared by the next finite result, so an overflow
        // lasting many frames is reported once, and a later one is reported again.
        const bool report = !m_reportedOverflow;
        m_reportedOverflow = true;
        if (report)
            Debug::LogError(
                "MultiChannelPerlin: the amplitudes times the amplitude gain overflow; the noise is left "
                "out.");
        return;
    }
    m_reportedOverflow = false;
    // Both parts are written only after both passed the check, so a caller never gets a shaken
    // position with an unshaken rotation.
    state.position = position;
    state.rotation = rotation;
}

}  // namespace engine
