#pragma once
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// Clips its subtree's drawing (and, for the event system, its hits) to its own rect. Nested masks
// clip to their overlap.
class RectMask2D final : public Behaviour {
public:
    static void Describe(TypeBuilder<RectMask2D>& type);

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    void Changed();
};

}  // namespace engine
