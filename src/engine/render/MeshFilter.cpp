/*
 * Settles which mesh an object shows: the assigned mesh first, else the shared built-in shape
 * named by m_Primitive, else none. The name is checked on both ways in, by SetPrimitive at run
 * time and by CheckPrimitive after loading.
 */
#include "engine/render/MeshFilter.h"

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/Primitives.h"

namespace engine {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& type) {
    type.Base<Component>();
    type.Field("m_Mesh", &MeshFilter::m_Mesh);
    type.Field("m_Primitive", &MeshFilter::m_Primitive);
    type.AfterLoad(&MeshFilter::CheckPrimitive);
}

Mesh* MeshFilter::sharedMesh() const {
    if (Mesh* mesh = m_Mesh.Get()) return mesh;
    if (m_Primitive.empty()) return nullptr;
    const auto type = Primitives::FromName(m_Primitive);
    return type ? Primitives::Shared(*type) : nullptr;
}

void MeshFilter::SetPrimitive(const std::string& name) {
    if (!name.empty() && !Primitives::FromName(name)) {
        Debug::LogError(fmt::format(
            "MeshFilter: \"{}\" is no primitive (Cube, Sphere, Capsule, Cylinder, Plane or Quad).", name));
        // The earlier name stays in force. An empty name passes the check and clears the choice.
        return;
    }
    m_Primitive = name;
}

void MeshFilter::CheckPrimitive() {
    if (!m_Primitive.empty() && !Primitives::FromName(m_Primitive)) {
        Debug::LogError(
            fmt::format("MeshFilter: \"{}\" is no primitive (Cube, Sphere, Capsule, Cylinder, Plane or "
                        "Quad); it draws nothing.",
                        m_Primitive));
        // With the name emptied, sharedMesh returns null unless m_Mesh is set.
        m_Primitive.clear();
    }
}

}  // namespace engine
