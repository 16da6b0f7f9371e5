#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component told of the mouse wheel turned over it.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& data) = 0;
};

}  // namespace engine
