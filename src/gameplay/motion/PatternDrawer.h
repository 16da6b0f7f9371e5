#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

namespace TSGameplay {

// A visual aid for level designers: when it starts, one line per position movement of its object,
// from the movement's initial to its end point, drawn where the moved object travels (the points
// are in its parent's frame; the line is in world space).
class PatternDrawer : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<PatternDrawer>& type);

    // Copied under the drawer for each line when set; else a child "LineRender" is made.
    engine::Ref<engine::LineRenderer> m_lineTemplate;
    engine::Ref<engine::Material> m_lineMat;
    engine::AnimationCurve m_lineCurve;

protected:
    void Start() override;
};

}  // namespace TSGameplay
