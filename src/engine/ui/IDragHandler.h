#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component told of each move of a drag.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
