#pragma once
#include "core/BaseBehaviour.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// A marker for the icon shown on buttons that play an advert. It has no behaviour of its own.
class AndroidAdIcon : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<AndroidAdIcon>& type) { type.Base<engine::Behaviour>(); }
};

}  // namespace TSGameplay
