// Mesh files (.mesh.json) as content may hold them: whatever loads is a mesh the renderer can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<engine::Mesh> mesh = engine::MeshFile::Read(text, "fuzz.mesh.json", error);
    if (!mesh) {
        if (error.empty()) std::abort();  // refused without a reason
        return 0;
    }
    std::string why;
    if (!mesh->IsValid(why)) std::abort();  // loaded, but not a mesh the renderer may draw
    for (int i = 0; i < mesh->blendShapeCount(); ++i)
        (void)mesh->GetBlendShapeIndex(mesh->blendShapes[i].name);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    if (!mesh->IsValid(why)) std::abort();  // its own normals must not break it
    return 0;
}
