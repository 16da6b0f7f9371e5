#pragma once
#include "engine/base/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

// Fits its own rect to the screen's safe area (`Screen::safeArea`), so what it holds stays clear of
// a notch, rounded corners or a home bar. Meant for a panel straight under a root canvas that
// covers the screen: its anchors become the safe area's share of the screen and its offsets zero.
// Fitted when enabled and again whenever the safe area or the screen size changes.
class SafeArea final : public Behaviour {
public:
    static void Describe(TypeBuilder<SafeArea>& type);

    // Whether the left and right (x) and the bottom and top (y) edges follow the safe area; an
    // edge that does not stays at the screen's.
    bool conformX() const { return m_ConformX; }
    void SetConformX(bool v);
    bool conformY() const { return m_ConformY; }
    void SetConformY(bool v);

    // Fits now when the area, the screen or a setting changed what the last fit gave.
    void Refresh();

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool m_ConformX = true;
    bool m_ConformY = true;

    bool m_fitted = false;
    Vector2 m_fittedMin, m_fittedMax;  // the anchors of the last fit
};

}  // namespace engine
