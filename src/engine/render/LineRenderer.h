#pragma once
#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/base/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// A strip through `positions` that turns to face each camera. Positions are world points, or
// points of the object's frame with `useWorldSpace` off. The width at each point comes from the
// width curve (over 0..1 of the line's length) times `widthMultiplier` when the curve has keys,
// else runs from `startWidth` to `endWidth`. Drawn with its material; with none, nothing is drawn.
// The vertex arrays grow to the longest line seen and are refilled in place after that. A line whose
// length or width is past the float range is not drawn (one error).
class LineRenderer final : public Renderer {
public:
    static void Describe(TypeBuilder<LineRenderer>& type);

    int positionCount() const { return static_cast<int>(m_Positions.size()); }
    // Non-finite points are refused with an error; the line stays as it was.
    void SetPositions(const std::vector<Vector3>& positions);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    const std::vector<Vector3>& positions() const { return m_Positions; }

    bool useWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool world) { m_UseWorldSpace = world; }
    const AnimationCurve& widthCurve() const { return m_WidthCurve; }
    // A curve with a width below 0 or not finite is refused with an error.
    void SetWidthCurve(const AnimationCurve& curve);
    float widthMultiplier() const { return m_WidthMultiplier; }
    // Widths below 0 or not finite are refused with an error.
    void SetWidthMultiplier(float multiplier);
    float startWidth() const { return m_StartWidth; }
    void SetStartWidth(float width);
    float endWidth() const { return m_EndWidth; }
    void SetEndWidth(float width);
    // The width at fraction t (0..1) of the line's length.
    float WidthAt(float t) const;

    void WillRenderForCamera(const Camera& camera) override;
    Mesh* RenderMesh() override;
    bool MeshInWorldSpace() const override { return true; }

private:
    std::vector<Vector3> m_Positions;
    bool m_UseWorldSpace = true;
    AnimationCurve m_WidthCurve;
    float m_WidthMultiplier = 1.0f;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;

    std::vector<Vector3> m_world;  // the points in world space, kept for their capacity
    std::vector<float> m_along;    // length up to each point
    std::unique_ptr<Mesh> m_mesh;
    bool m_built = false;
    bool m_saidOverflow = false;  // a line past the float range is reported once until it draws again
};

}  // namespace engine
