/*
 * Describes the fog settings as named fields and judges them as a whole. Distance and Density
 * answer an empty string for a good value, else the complaint; Describe attaches them to single
 * fields, and Problem reuses them before comparing the distances with each other.
 */
#include "engine/render/LightingSettings.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
// NaN already fails the comparison; isfinite is needed to refuse positive infinity.
std::string Distance(const float& metres) {
    return std::isfinite(metres) && metres >= 0.0f ? std::string() : "must be a finite distance, 0 or more";
}
std::string Density(const float& perMetre) {
    return std::isfinite(perMetre) && perMetre >= 0.0f ? std::string()
                                                       : "must be a finite density, 0 or more";
}
}  // namespace

void LightingSettings::Describe(TypeBuilder<LightingSettings>& type) {
    type.Enum<FogMode>({{"Linear", FogMode::Linear},
                        {"Exponential", FogMode::Exponential},
                        {"ExponentialSquared", FogMode::ExponentialSquared}});
    type.Field("m_Fog", &LightingSettings::m_Fog);
    type.Field("m_FogMode", &LightingSettings::m_FogMode);
    type.Field("m_FogColor", &LightingSettings::m_FogColor);
    type.Field("m_FogStartDistance", &LightingSettings::m_FogStartDistance, &Distance);
    type.Field("m_FogEndDistance", &LightingSettings::m_FogEndDistance, &Distance);
    type.Field("m_FogDensity", &LightingSettings::m_FogDensity, &Density);
}

std::string LightingSettings::Problem() const {
    // Checked whatever the mode, and even with m_Fog off.
    if (!Distance(m_FogStartDistance).empty() || !Distance(m_FogEndDistance).empty())
        return "the fog distances must be finite, 0 or more";
    if (!Density(m_FogDensity).empty()) return "the fog density must be finite, 0 or more";
    // Both distances are finite by now. Equal ones are refused too: start 10 with end 10 fails,
    // end 10.5 passes.
    if (m_FogMode == FogMode::Linear && m_FogEndDistance <= m_FogStartDistance)
        return fmt::format(
            "a linear fog must end beyond its start (m_FogEndDistance {} is not beyond "
            "m_FogStartDistance {})",
            m_FogEndDistance, m_FogStartDistance);
    return {};
}

}  // namespace engine
