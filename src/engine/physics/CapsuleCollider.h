#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along `direction` (0 = x, 1 = y, 2 = z). `height` is end to end, caps
// included; a height below twice the radius makes a sphere.
class CapsuleCollider final : public Collider {
public:
    static void Describe(TypeBuilder<CapsuleCollider>& type);
    float radius() const { return m_radius; }
    void SetRadius(float radius);  // negative refused
    float height() const { return m_height; }
    void SetHeight(float height);  // negative refused
    int direction() const { return m_direction; }
    void SetDirection(int direction);  // outside 0..2 refused
    ColliderShape Shape(const Vector3& scale) const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

}  // namespace engine
