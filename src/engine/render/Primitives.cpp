/*
 * Generates the built-in meshes as vertex, normal, UV and index lists, and keeps one shared copy
 * per type. Build picks a recipe by type: round shapes go through Revolve, with Disc for the
 * cylinder's caps, while flat ones use Face or Quad. All of these end in Builder's Tri, which
 * settles the winding. Shared fills one table on first use and CoarseCaster fills a second with
 * lower-detail shapes, both indexed by the enum's value. CoarseCaster finds the type by looking
 * its pointer up in the first table, so a mesh must come from Shared to match.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Mathf.h"

namespace engine {

namespace {

constexpr float PI = 3.14159265358979323846f;

struct Builder {
    Mesh& mesh;
    // Pushes to all three lists together, so one index means the same vertex in each of them. The
    // returned index is what Tri and Quad take.
    uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& t) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(n);
        mesh.uv.push_back(t);
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    // Orders the triangle so it faces `outward`, whatever order the generator found it in.
    void Tri(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
        const auto& v = mesh.vertices;
        // The cross product of two edges points to the side the triangle faces, so a negative dot
        // product means it faces inward and swapping two corners turns it over. For the Quad
        // shape, edges (1,0,0) and (1,1,0) give (0,0,1); against the normal (0,0,-1) the dot
        // product is -1, so b and c change places.
        if (Vector3::Dot(Vector3::Cross(v[b] - v[a], v[c] - v[a]), outward) < 0) std::swap(b, c);
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    }
    // The corners must follow the outline, either way round, because the two triangles share the
    // diagonal from a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vector3& outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    // A flat face of half sizes |u|, |v| around `center`.
    void Face(const Vector3& center, const Vector3& u, const Vector3& v, const Vector3& n) {
        const uint32_t a = Add(center - u - v, n, {0, 0});
        const uint32_t b = Add(center + u - v, n, {1, 0});
        const uint32_t c = Add(center + u + v, n, {1, 1});
        const uint32_t d = Add(center - u + v, n, {0, 1});
        Quad(a, b, c, d, n);
    }
};

// Rings of a body of revolution around y: for each latitude a ring of `segments` + 1 vertices (the
// seam doubled for UVs). `profile(i)` gives (radius, y, normal radial part, normal y part, v).
template <class Profile>
void Revolve(Builder& b, int rings, int segments, Profile profile) {
    // The mesh may already hold vertices, so the ring indices below count from here and not from
    // 0.
    const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
    for (int i = 0; i <= rings; ++i) {
        const std::array<float, 5> p = profile(i);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * PI * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(a), sz = std::sin(a);
            b.Add({p[0] * cx, p[1], p[0] * sz}, {p[2] * cx, p[3], p[2] * sz},
                  {static_cast<float>(s) / static_cast<float>(segments), p[4]});
        }
    }
    // A ring has one vertex more than it has segments: with 24 segments, the vertex after 3 in the
    // next ring is 28.
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(s);
            const uint32_t c = a + row;
            // These references stay valid through the loop because Tri appends to the index list
            // and leaves the vertex lists alone.
            const auto& v = b.mesh.vertices;
            const auto& n = b.mesh.normals;
            // Only the sign of a dot product with this sum is used, so it need not be a unit
            // vector.
            const Vector3 out = n[a] + n[a + 1] + n[c] + n[c + 1];
            // Degenerate triangles at the poles are left out.
            if ((v[a] - v[a + 1]).sqrMagnitude() > 1e-12f) b.Tri(a, a + 1, c + 1, out);
            // On a sphere's last band the upper ring has shrunk to a point, so this triangle is
            // dropped and the one above kept; on the first band it is the reverse. The test uses a
            // small threshold because the sine of pi in floats is not exactly 0.
            if ((v[c] - v[c + 1]).sqrMagnitude() > 1e-12f) b.Tri(a, c + 1, c, out);
        }
    }
}

// The rim gets its own vertices instead of sharing the tube's, because the cap's normal points
// along y and the tube's sideways. Shared vertices would have to share a normal and blur the edge.
void Disc(Builder& b, float y, float radius, int segments, const Vector3& n) {
    const uint32_t center = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * PI * static_cast<float>(s) / static_cast<float>(segments);
        b.Add({radius * std::cos(a), y, radius * std::sin(a)}, n,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
        b.Tri(center, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1, n);
}

constexpr int SEGMENTS = 24;
constexpr int RINGS = 16;
// The round shapes' stand-ins in the shadow pass: where a caster covers at most
// Primitives::COARSE_CASTER_TEXELS map texels, a 12-sided outline is off the round one by at
// most 3.4 % of the radius, half a texel, under the soft filter's two.
constexpr int COARSE_SEGMENTS = 12;
constexpr int COARSE_RINGS = 8;

// The slot number is the PrimitiveType value, so the array size must match the number of
// enumerators.
std::array<std::unique_ptr<Mesh>, 6>& SharedMeshes() {
    static std::array<std::unique_ptr<Mesh>, 6> meshes;
    return meshes;
}

std::array<std::unique_ptr<Mesh>, 6>& CoarseCasters() {
    static std::array<std::unique_ptr<Mesh>, 6> meshes;
    return meshes;
}

bool IsRound(PrimitiveType type) {
    return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder;
}

std::unique_ptr<Mesh> Build(PrimitiveType type, int segments, int rings) {
    auto mesh = std::make_unique<Mesh>();
    Builder b{*mesh};
    switch (type) {
        case PrimitiveType::Cube: {
            mesh->name = "Cube";
            const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
            for (int i = 0; i < 3; ++i) {
                const Vector3 n = axes[i];
                // The other two axes in cyclic order span the face: for i = 2 (forward) they are
                // right and up. Both opposite faces use the same u and v, since Tri orders the
                // corners by the normal.
                const Vector3 u = axes[(i + 1) % 3] * 0.5f, v = axes[(i + 2) % 3] * 0.5f;
                b.Face(n * 0.5f, u, v, n);
                b.Face(n * -0.5f, u, v, -n);
            }
            break;
        }
        case PrimitiveType::Sphere:
            mesh->name = "Sphere";
            Revolve(b, rings, segments, [rings](int i) {
                // phi runs from 0 at the bottom pole to pi at the top, so y goes from -1 to 1. The
                // pair (r, y) is already the unit normal, and half of it is the position.
                const float t = static_cast<float>(i) / static_cast<float>(rings), phi = PI * t;
                const float r = std::sin(phi), y = -std::cos(phi);
                return std::array<float, 5>{0.5f * r, 0.5f * y, r, y, t};
            });
            break;
        case PrimitiveType::Capsule: {
            mesh->name = "Capsule";
            // Two half spheres of radius 0.5 joined by a straight part of height 1.
            const int half = rings / 2;
            // With 16 rings, i = 8 and i = 9 both give k = 8, the full radius, but at heights -0.5
            // and 0.5. The band between them is the straight part, and its v runs from 0.25 to
            // 0.75.
            Revolve(b, rings + 1, segments, [rings, half](int i) {
                const int k = i <= half ? i : i - 1;  // ring `half` is repeated at the top of the body
                const float phi = PI * static_cast<float>(k) / static_cast<float>(rings);
                const float r = std::sin(phi), y = -std::cos(phi);
                const float shift = i <= half ? -0.5f : 0.5f;
                const float yy = 0.5f * y + shift;
                return std::array<float, 5>{0.5f * r, yy, r, y, (yy + 1.0f) * 0.5f};
            });
            break;
        }
        case PrimitiveType::Cylinder:
            mesh->name = "Cylinder";
            Revolve(b, 1, segments, [](int i) {
                const float y = i == 0 ? -1.0f : 1.0f;
                return std::array<float, 5>{0.5f, y, 1.0f, 0.0f, static_cast<float>(i)};
            });
            Disc(b, 1.0f, 0.5f, segments, Vector3::up());
            Disc(b, -1.0f, 0.5f, segments, Vector3::down());
            break;
        case PrimitiveType::Plane: {
            mesh->name = "Plane";
            // 10 by 10 cells, so per-vertex lighting and fog have vertices to work with.
            constexpr int cells = 10;
            for (int z = 0; z <= cells; ++z)
                for (int x = 0; x <= cells; ++x)
                    b.Add({static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f}, Vector3::up(),
                          {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
            for (uint32_t z = 0; z < cells; ++z)
                for (uint32_t x = 0; x < cells; ++x) {
                    // A row has 11 vertices, so the first cell uses 0, 1, 12 and 11, in outline
                    // order as Quad needs.
                    const uint32_t a = z * (cells + 1) + x;
                    b.Quad(a, a + 1, a + cells + 2, a + cells + 1, Vector3::up());
                }
            break;
        }
        case PrimitiveType::Quad:
            mesh->name = "Quad";
            b.Face(Vector3::zero(), Vector3::right() * 0.5f, Vector3::up() * 0.5f, Vector3::back());
            break;
        default:
            Debug::LogError(fmt::format("Primitives: {} is no primitive type; the mesh is empty.",
                                        static_cast<int>(type)));
            break;
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace

std::unique_ptr<Mesh> Primitives::Create(PrimitiveType type) {
    return Build(type, SEGMENTS, RINGS);
}

Mesh* Primitives::CoarseCaster(const Mesh* mesh) {
    if (!mesh) return nullptr;
    // Pointers are compared, not shapes: a sphere made by Create gets null here, and the caller
    // then draws the mesh it has.
    for (size_t i = 0; i < SharedMeshes().size(); ++i) {
        if (SharedMeshes()[i].get() != mesh) continue;
        const auto type = static_cast<PrimitiveType>(i);
        if (!IsRound(type)) return nullptr;
        auto& slot = CoarseCasters()[i];
        if (!slot) {
            slot = Build(type, COARSE_SEGMENTS, COARSE_RINGS);
            slot->name += " (shadow)";
        }
        return slot.get();
    }
    return nullptr;
}

Mesh* Primitives::Shared(PrimitiveType type) {
    // A negative enum value becomes a huge size_t, so the single comparison below catches bad
    // values at both ends.
    const auto index = static_cast<size_t>(type);
    if (index >= SharedMeshes().size()) {
        Debug::LogError(fmt::format("Primitives: {} is no primitive type.", index));
        return nullptr;
    }
    auto& slot = SharedMeshes()[index];
    // The table keeps ownership; the caller's pointer is good until ReleaseShared.
    if (!slot) slot = Create(type);
    return slot.get();
}

std::optional<PrimitiveType> Primitives::FromName(std::string_view name) {
    static constexpr std::pair<std::string_view, PrimitiveType> names[] = {
        {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
        {"Cylinder", PrimitiveType::Cylinder}, {"Cube", PrimitiveType::Cube},
        {"Plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad}};
    // The match is exact, including case: "cube" finds nothing.
    for (const auto& [n, t] : names)
        if (n == name) return t;
    return std::nullopt;
}

// Pointers handed out by Shared and CoarseCaster dangle after this. The next call to either builds
// its mesh anew.
void Primitives::ReleaseShared() {
    for (auto& m : SharedMeshes()) m.reset();
    for (auto& m : CoarseCasters()) m.reset();
}

}  // namespace engine
