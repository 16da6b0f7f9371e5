#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Object.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace engine {

// Triangle mesh data on the CPU: positions, normals, UVs, indices, and named blend shapes (per-vertex
// position and normal deltas at full weight). Meshes are assets (the resource cache or their maker
// owns them); the GPU copy belongs to the render world, which notices a change through version().
// Bad data is refused by IsValid with the reason, never drawn.
class Mesh final : public Object {
public:
    struct BlendShape {
        std::string name;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;  // empty: normals stay as they are
    };

    ~Mesh() override;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three indices per triangle
    std::vector<BlendShape> blendShapes;

    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    // -1 when there is none of that name.
    int GetBlendShapeIndex(std::string_view shapeName) const;

    const Bounds& bounds() const { return m_bounds; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();

    // Call after changing the arrays: bounds are recomputed and the GPU copy refreshed.
    void MarkChanged();
    uint32_t version() const { return m_version; }

    // Whether the arrays agree (sizes, indices in range, finite numbers); `why` says what is wrong.
    bool IsValid(std::string& why) const;

protected:
    // Owned by its maker or the resource cache, never destroyed through Object::Destroy.
    void DestroyNow() override {}

private:
    Bounds m_bounds;
    uint32_t m_version = 1;
};

}  // namespace engine
