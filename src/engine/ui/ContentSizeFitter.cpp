/*
 * Fits a rect to its content by rewriting its size delta on the chosen axes. Changing a fit mode
 * marks the RectTransform dirty; Fit then does the sizing when called with the parent's rect.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/base/Rect.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& type) {
    type.Base<Behaviour>();
    type.Enum<FitMode>(
        {{"Unconstrained", FitMode::Unconstrained}, {"PreferredSize", FitMode::PreferredSize}});
    type.Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit);
    type.Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit);
}

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    m_HorizontalFit = m;
    Changed();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
    m_VerticalFit = m;
    Changed();
}

void ContentSizeFitter::Changed() {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetDirty();
}

void ContentSizeFitter::Fit(RectTransform& self, const Rect& parentRect) {
    // Leaves early so that nothing is measured or written when neither axis is fitted.
    if (m_HorizontalFit == FitMode::Unconstrained && m_VerticalFit == FitMode::Unconstrained) return;
    const Vector2 preferred = LayoutGroup::PreferredSizeOf(self);
    // With stretched anchors the size delta is what the rect adds to the anchors' span.
    const Vector2 span{(self.anchorMax().x - self.anchorMin().x) * parentRect.width,
                       (self.anchorMax().y - self.anchorMin().y) * parentRect.height};
    // Starts from the current delta so an unconstrained axis is written back unchanged.
    Vector2 size = self.sizeDelta();
    // Anchors 0 to 1 in a parent 300 wide span 300, so a preferred width of 120 needs a delta of
    // -180.
    if (m_HorizontalFit == FitMode::PreferredSize) size.x = preferred.x - span.x;
    if (m_VerticalFit == FitMode::PreferredSize) size.y = preferred.y - span.y;
    self.SetSizeDelta(size);
}

}  // namespace engine
