#pragma once
#include "engine/scene/Behaviour.h"

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its own rect to its content's preferred size (a text's, or a layout group's) on the axes
// it fits, before the rect is laid out; other axes keep their authored size.
class ContentSizeFitter final : public Behaviour {
public:
    static void Describe(TypeBuilder<ContentSizeFitter>& type);

    FitMode horizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode m);
    FitMode verticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode m);

    // Sets the element's size delta from its preferred size; the parent's rect is known.
    void Fit(RectTransform& self, const struct Rect& parentRect);

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    void Changed();

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
};

}  // namespace engine
