#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/camera/Camera.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Graphic;
class RectTransform;
template <class T>
class TypeBuilder;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// The root of a UI tree. An overlay canvas covers the whole target; a camera canvas covers its
// camera's viewport (the whole target when it has none). Its size in UI units is the pixel size
// divided by the scale factor (from a CanvasScaler on the same object, else 1). Canvases draw
// over the 3-D scene, lower sorting order first, equal orders in the order they were enabled.
//
// Layout runs only when an element below changed (or the target size or scale did): the walk
// goes down only through marked elements and those whose parent rect changed size, and a layout
// group arranges its children only when they or its own size changed.
class Canvas final : public Behaviour {
public:
    static void Describe(TypeBuilder<Canvas>& type);
    ~Canvas() override;

    CanvasRenderMode renderMode() const { return m_RenderMode; }
    void SetRenderMode(CanvasRenderMode mode);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    Camera* worldCamera() const { return m_Camera.Get(); }
    void SetWorldCamera(Camera* camera);

    float scaleFactor() const { return m_scaleFactor; }
    // Pixels of the area it covers, origin bottom left.
    int pixelX() const { return m_pixelX; }
    int pixelY() const { return m_pixelY; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

    // Brings layout up to date now (the render step does it every frame).
    void UpdateLayout();
    // Layout of every enabled canvas, for code that reads rects in the same frame.
    static void ForceUpdateCanvases();

    void SetLayoutDirty() { m_layoutDirty = true, m_geometryDirty = true; }
    void SetGeometryDirty() { m_geometryDirty = true; }
    // What it draws changed shape (an element added, removed, activated; a graphic, mask, group or
    // outline enabled or disabled): its lists of what to draw are gathered again.
    void SetStructureDirty() { m_structureDirty = true, m_geometryDirty = true; }
    bool structureDirty() const { return m_structureDirty; }
    void ClearStructureDirty() { m_structureDirty = false; }
    bool geometryDirty() const { return m_geometryDirty; }
    // A graphic's vertices changed (its batches are rebuilt; a mask's remembered culling of it is
    // stale). Past a few since the last rebuild, every graphic counts as changed.
    void NoteVerticesChanged(Graphic* graphic);
    const std::vector<Ref<Graphic>>& changedGraphics() const { return m_changedGraphics; }
    bool allGraphicsChanged() const { return m_allGraphicsChanged; }
    void ClearChangedGraphics() { m_changedGraphics.clear(), m_allGraphicsChanged = false; }
    void ClearGeometryDirty() { m_geometryDirty = false; }
    // Grows on each layout pass that changed anything.
    unsigned layoutPasses() const { return m_layoutPasses; }

    // Enabled canvases in drawing order.
    static const std::vector<Canvas*>& canvasesInOrder();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LayoutPass(int x, int y, int w, int h, float scale);
    void LayoutTree(RectTransform& node, bool sizeChanged);
    void LayoutChild(RectTransform& node, RectTransform& child, bool sizeChanged);
    // Leaves the enabled list; false when it was not in it.
    bool Unlist();
    // The canvas this one is drawn inside of, if any.
    Canvas* ParentCanvas() const;
    static constexpr int MAX_PASSES = 4;

    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    Ref<Camera> m_Camera;

    float m_scaleFactor = 1.0f;
    int m_pixelX = 0, m_pixelY = 0, m_pixelWidth = 0, m_pixelHeight = 0;
    bool m_layoutDirty = true;
    bool m_geometryDirty = true;
    bool m_structureDirty = true;
    std::vector<Ref<Graphic>> m_changedGraphics;
    bool m_allGraphicsChanged = false;
    bool m_inLayout = false;
    unsigned m_layoutPasses = 0;
};

}  // namespace engine
