#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// Which mesh a MeshRenderer on the same object draws: a mesh asset ("m_Mesh": {"asset": path}) or a
// built-in primitive ("m_Primitive": "Cube"); the asset wins when both are given.
class MeshFilter final : public Component {
public:
    static void Describe(TypeBuilder<MeshFilter>& type);

    Mesh* sharedMesh() const;
    void SetSharedMesh(Mesh* mesh) { m_Mesh = mesh; }
    const std::string& primitive() const { return m_Primitive; }
    // Refused with an error for a name that is no primitive.
    void SetPrimitive(const std::string& name);

private:
    void CheckPrimitive();
    Ref<Mesh> m_Mesh;
    std::string m_Primitive;
};

}  // namespace engine
