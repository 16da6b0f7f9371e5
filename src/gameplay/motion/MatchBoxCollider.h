#pragma once
#include "core/BaseBehaviour.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// A marker for tools and scenes: the box collider beside it is meant to match the object's mesh.
// It has no behaviour of its own.
class MatchBoxCollider : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<MatchBoxCollider>& type) { type.Base<engine::Behaviour>(); }
};

}  // namespace TSGameplay
