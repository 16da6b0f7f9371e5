#pragma once
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Canvas;
class Image;
class RectTransform;
class Texture2D;
}  // namespace engine

namespace TSCore::UI {

// Keeps its own rect (the root panel of the canvas) out of the screen's unsafe bands: stretched
// over the whole canvas, then its lower and upper edges moved in by the safe area's margins, as
// far as the two switches allow. Runs when it starts and whenever the hierarchy below changes.
class TesselCanvas : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<TesselCanvas>& type);

    // Applies the safe area now.
    void ApplySafeArea();

    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::Image> m_backgroundImage;
    engine::Ref<engine::Texture2D> m_bgSprite;
    bool m_useTopSafeArea = true;
    bool m_useBottomSafeArea = true;
    // Stands in a notched phone's safe area on the desktop (the bands of engine::Screen's simulated notch).
    bool m_simulateIphoneX = false;

protected:
    void Start() override;
    void OnTransformChildrenChanged() override;

private:
    float CanvasHeight() const;

    engine::Ref<engine::RectTransform> m_rect;
};

}  // namespace TSCore::UI
