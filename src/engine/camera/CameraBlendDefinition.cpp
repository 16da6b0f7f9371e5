#include "engine/camera/CameraBlendDefinition.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
std::string FiniteNonNegative(const float& seconds) {
    return std::isfinite(seconds) && seconds >= 0.0f ? std::string()
                                                     : "must be a finite number of seconds, 0 or more";
}
}  // namespace

void CameraBlendDefinition::Describe(TypeBuilder<CameraBlendDefinition>& type) {
    type.Enum<Style>({{"Cut", Style::Cut}, {"EaseInOut", Style::EaseInOut}, {"Linear", Style::Linear}});
    type.Field("m_Style", &CameraBlendDefinition::m_Style);
    type.Field("m_Time", &CameraBlendDefinition::m_Time, &FiniteNonNegative);
}

float CameraBlendDefinition::Weight(float t) const {
    // Not a number: the blend counts as over, never as a weight that spreads NaN.
    t = std::isnan(t) ? 1.0f : std::clamp(t, 0.0f, 1.0f);
    switch (m_Style) {
        case Style::Cut:
            return 1.0f;
        case Style::Linear:
            return t;
        case Style::EaseInOut:
            break;
    }
    // Smoothstep: starts and ends at rest, so neither end of a blend jerks.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace engine
