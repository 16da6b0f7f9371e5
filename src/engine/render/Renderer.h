#pragma once
#include <memory>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Ref.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Camera;
class Mesh;
class Texture2D;
template <class T>
class TypeBuilder;

enum class ShadowCastingMode { Off, On };

// Base of everything that draws a mesh. While enabled in an active object it is in the render
// world's list. Every material draws the whole mesh, in order. `sharedMaterials` are the assets;
// `materials()` makes this renderer's own copies on first use (changing one changes only this
// renderer), which it owns and frees with itself.
class Renderer : public Behaviour {
public:
    static void Describe(TypeBuilder<Renderer>& type);
    ~Renderer() override;

    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    // This renderer's instance of the first material (made now if needed); null without materials.
    // Instances live as long as the renderer, so a pointer to one stays valid: after
    // SetSharedMaterials the next call copies the new assets into the same instances.
    Material* material();
    const std::vector<Material*>& materials();

    // What is drawn, and how: the instances when they exist, else the assets.
    size_t DrawMaterialCount() const { return m_Materials.size(); }
    Material* DrawMaterial(size_t index) const;

    // Shadows from the light: opaque materials cast them (geometry made to face a camera, as
    // particles and lines, never does) and lit opaque ones receive them.
    ShadowCastingMode shadowCastingMode() const { return m_CastShadows; }
    void SetShadowCastingMode(ShadowCastingMode mode) { m_CastShadows = mode; }
    bool receiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    bool CastsShadows() const { return m_CastShadows == ShadowCastingMode::On && !MeshInWorldSpace(); }

    // The mesh to draw this frame (null: nothing).
    virtual Mesh* RenderMesh() = 0;
    // World-space bounds of the mesh as placed.
    Bounds bounds();

    // Effects renderers (particles, lines, sprites): what they change about each draw.
    // Called once per camera before RenderMesh, so geometry can face that camera.
    virtual void WillRenderForCamera(const Camera&) {}
    // The mesh is already in world space: drawn without the transform.
    virtual bool MeshInWorldSpace() const { return false; }
    virtual Color DrawColor(const Material& material) const { return material.color(); }
    virtual Texture2D* DrawTexture(const Material& material) const { return material.mainTexture(); }
    virtual bool DrawTransparent(const Material& material) const { return material.IsTransparent(); }

    void CollectOwnedObjects(std::vector<const Object*>& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    std::vector<Ref<Material>> m_Materials;
    ShadowCastingMode m_CastShadows = ShadowCastingMode::On;
    bool m_ReceiveShadows = true;
    std::vector<std::unique_ptr<Material>> m_instances;  // parallel to m_Materials once made
    std::vector<Material*> m_instanceView;
    size_t m_worldIndex = SIZE_MAX;
    std::vector<bool> m_instanceMade;  // per slot of m_instances: filled from the current asset
    bool m_instancesMade = false;      // materials() ran since the assets were last set
};

}  // namespace engine
