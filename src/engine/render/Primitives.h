#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// The built-in meshes, sized as game developers know them: cube of side 1, sphere of diameter 1,
// capsule and cylinder 2 high and 1 across, plane 10 by 10 facing up, quad 1 by 1 facing -z.
// Front faces wind clockwise seen from outside (left-handed world).
class Primitives {
public:
    static std::unique_ptr<Mesh> Create(PrimitiveType type);
    // One shared mesh per type, made on first use and kept for the run; do not change it.
    static Mesh* Shared(PrimitiveType type);
    static std::optional<PrimitiveType> FromName(std::string_view name);
    // For the shared sphere, capsule or cylinder: a coarser one of the same shape (12 sides) that
    // the shadow pass draws for a caster of at most COARSE_CASTER_TEXELS map texels across, where
    // its outline looks the same. Null for any other mesh.
    static constexpr float COARSE_CASTER_TEXELS = 32.0f;
    static Mesh* CoarseCaster(const Mesh* mesh);
    // Frees the shared meshes (the end of the run, tests).
    static void ReleaseShared();
};

}  // namespace engine
