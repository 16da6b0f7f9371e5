#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the transform's frame.
class BoxCollider final : public Collider {
public:
    static void Describe(TypeBuilder<BoxCollider>& type);
    Vector3 size() const { return m_size; }
    // Negative sizes are refused with an error.
    void SetSize(const Vector3& size);
    ColliderShape Shape(const Vector3& scale) const override;

private:
    Vector3 m_size = Vector3::one();
};

}  // namespace engine
