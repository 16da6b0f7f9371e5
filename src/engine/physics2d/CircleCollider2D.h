#pragma once
#include "engine/physics2d/Collider2D.h"

namespace engine {

// A circle of `radius` around the offset; scaled by the larger of the transform's x and y scales.
class CircleCollider2D final : public Collider2D {
public:
    static void Describe(TypeBuilder<CircleCollider2D>& type);

    float radius() const { return m_radius; }
    // Refused (error logged, old radius kept) unless above 0 and finite.
    void SetRadius(float radius);

protected:
    Collider2DShape Shape(Vector2 scale) const override;

private:
    float m_radius = 0.5f;
};

}  // namespace engine
