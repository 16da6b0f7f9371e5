#pragma once

namespace engine {

template <class T>
class TypeBuilder;

// How the brain moves from one live camera to the next: a cut, or a blend over m_Time seconds.
struct CameraBlendDefinition {
    enum class Style { Cut, EaseInOut, Linear };

    static void Describe(TypeBuilder<CameraBlendDefinition>& type);

    Style m_Style = Style::EaseInOut;
    float m_Time = 2.0f;  // seconds; 0 cuts whatever the style

    bool IsCut() const { return m_Style == Style::Cut || m_Time <= 0.0f; }
    // The blend weight of the new camera at `t` in 0..1 of the blend's time.
    float Weight(float t) const;
};

}  // namespace engine
