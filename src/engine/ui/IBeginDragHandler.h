#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component told of the start of a drag (the pointer moved past the drag threshold while pressed).
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
