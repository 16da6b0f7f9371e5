#pragma once
#include "engine/physics2d/Collider2D.h"

namespace engine {

// A rectangle of `size` centred on the offset, turned with the transform.
class BoxCollider2D final : public Collider2D {
public:
    static void Describe(TypeBuilder<BoxCollider2D>& type);

    Vector2 size() const { return m_size; }
    // Refused (error logged, old size kept) unless both sides are above 0 and finite.
    void SetSize(const Vector2& size);

protected:
    Collider2DShape Shape(Vector2 scale) const override;

private:
    Vector2 m_size{1.0f, 1.0f};
};

}  // namespace engine
