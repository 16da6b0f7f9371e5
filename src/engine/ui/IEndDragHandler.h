#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component told of the end of a drag (the pointer lifted).
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
