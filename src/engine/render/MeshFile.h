#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

// Our JSON mesh format, loaded through Resources from "<path>.mesh.json":
//   {"vertices": [[x, y, z], ...], "normals": [[x, y, z], ...], "uv": [[u, v], ...],
//    "triangles": [i0, i1, i2, ...],
//    "blendShapes": [{"name": "Open", "deltaVertices": [[dx, dy, dz], ...], "deltaNormals": [...]}]}
// "vertices" and "triangles" are required; missing normals are computed, missing UVs are zero.
// Triangles wind clockwise seen from their front. Anything malformed (wrong sizes, indices out of
// range, numbers that are not finite, unknown keys, a member given twice) refuses the whole file
// with the file and the place named; nothing half-read is kept. The text is read as a stream into
// the arrays, so a large file costs about the mesh's own size, not a document tree's.
class MeshFile {
public:
    static std::unique_ptr<Mesh> Read(const std::string& text, const std::string& origin, std::string& error);
    static std::unique_ptr<Mesh> ReadFile(const std::filesystem::path& file, const std::string& origin,
                                          std::string& error);
    // More shapes than this refuse the file (a face rig has a few dozen).
    static constexpr size_t MAX_BLEND_SHAPES = 1024;

    // Registers ".mesh.json" with Resources (once).
    static void RegisterLoader();
};

}  // namespace engine
