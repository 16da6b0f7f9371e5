/*
 * Keeps two sets of materials for a renderer, the assigned assets and its private copies, and
 * decides slot by slot which one a draw uses. Assigning assets clears the per-slot flags, so
 * DrawMaterial() returns the assets until materials() or material() fills the copies again.
 * Enabling and disabling puts the renderer into RenderWorld's list and takes it out. bounds()
 * places the box of whatever RenderMesh() returns in the world.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

void Renderer::Describe(TypeBuilder<Renderer>& type) {
    type.Base<Behaviour>().Abstract();
    type.Field("m_Materials", &Renderer::m_Materials);
    type.Enum<ShadowCastingMode>({{"Off", ShadowCastingMode::Off}, {"On", ShadowCastingMode::On}});
    type.Field("m_CastShadows", &Renderer::m_CastShadows);
    type.Field("m_ReceiveShadows", &Renderer::m_ReceiveShadows);
}

// Covers a renderer destroyed while still listed; after OnDisable this is a second removal of the
// same pointer.
Renderer::~Renderer() {
    RenderWorld::RemoveRenderer(this);
}

void Renderer::OnEnable() {
    RenderWorld::AddRenderer(this);
}

void Renderer::OnDisable() {
    RenderWorld::RemoveRenderer(this);
}

Material* Renderer::sharedMaterial() const {
    return m_Materials.empty() ? nullptr : m_Materials[0].Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    SetSharedMaterials({material});
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    for (const auto& m : m_Materials) out.push_back(m.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    m_Materials.clear();
    for (Material* m : materials) m_Materials.emplace_back(m);
    // The instances are kept, not freed: code may still hold one from material(). Until materials()
    // fills them from the new assets, the assets are drawn.
    m_instanceMade.assign(m_instanceMade.size(), false);
    m_instancesMade = false;
    // Cleared only after the loop above has read the argument, which may be this very vector as
    // returned by materials().
    m_instanceView.clear();
}

const std::vector<Material*>& Renderer::materials() {
    const size_t n = m_Materials.size();
    if (!m_instancesMade) {
        // Slots only grow. Going from three materials to one keeps instances 1 and 2 allocated
        // with their flags false, so pointers handed out earlier stay valid.
        if (m_instances.size() < n) {
            m_instances.resize(n);
            m_instanceMade.resize(n, false);
        }
        for (size_t i = 0; i < n; ++i) {
            const Material* asset = m_Materials[i].Get();
            // An empty slot keeps its flag false and shows up as null in the returned view, so
            // indices still match m_Materials.
            if (!asset) continue;
            if (m_instances[i]) {
                m_instances[i]->CopyPropertiesFromMaterial(*asset);
                m_instances[i]->name = asset->name + " (Instance)";
            } else {
                m_instances[i] = asset->Clone();
            }
            m_instanceMade[i] = true;
        }
        m_instancesMade = true;
    }
    m_instanceView.clear();
    for (size_t i = 0; i < n; ++i)
        m_instanceView.push_back(m_instanceMade[i] ? m_instances[i].get() : nullptr);
    return m_instanceView;
}

void Renderer::CollectOwnedObjects(std::vector<const Object*>& out) const {
    // Copies kept from earlier assets but not refilled are left out, as they are not drawn.
    for (size_t i = 0; i < m_instances.size(); ++i)
        if (m_instances[i] && i < m_instanceMade.size() && m_instanceMade[i])
            out.push_back(m_instances[i].get());
}

Material* Renderer::material() {
    if (m_Materials.empty()) return nullptr;
    return materials()[0];
}

Material* Renderer::DrawMaterial(size_t index) const {
    if (index < m_Materials.size() && index < m_instanceMade.size() && m_instanceMade[index])
        return m_instances[index].get();
    return index < m_Materials.size() ? m_Materials[index].Get() : nullptr;
}

Bounds Renderer::bounds() {
    // RenderMesh() may rebuild geometry, as a morphing renderer does, which is why bounds() is not
    // const.
    Mesh* mesh = RenderMesh();
    if (!mesh) return Bounds(transform()->position(), Vector3::zero());
    const Bounds& local = mesh->bounds();
    if (MeshInWorldSpace()) return local;
    Transform* t = transform();
    // The box's centre moved, and its extents along each world axis: |M| * extents.
    const Vector3 center = t->TransformPoint(local.center());
    const Vector3 e = local.extents();
    // Half extents (1, 2, 0) turned 90 degrees about z give ax = (0, 1, 0) and ay = (-2, 0, 0), so
    // the new half extents are (2, 1, 0). Without fabs, opposite signs would cancel and shrink the
    // box.
    const Vector3 ax = t->TransformVector({e.x, 0, 0}), ay = t->TransformVector({0, e.y, 0}),
                  az = t->TransformVector({0, 0, e.z});
    const Vector3 extents{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                          std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                          std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return Bounds(center, extents * 2.0f);
}

}  // namespace engine
