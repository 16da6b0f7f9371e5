#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the largest axis of the world scale scales the radius.
class SphereCollider final : public Collider {
public:
    static void Describe(TypeBuilder<SphereCollider>& type);
    float radius() const { return m_radius; }
    // A negative or non-finite radius is refused with an error.
    void SetRadius(float radius);
    ColliderShape Shape(const Vector3& scale) const override;

private:
    float m_radius = 0.5f;
};

}  // namespace engine
