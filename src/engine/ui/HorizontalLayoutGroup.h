/*
 * Fixes the shared row-or-column layout to the horizontal axis by passing false to the base
 * constructor.
 */
#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

// Children left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    static void Describe(TypeBuilder<HorizontalLayoutGroup>& type);
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace engine
