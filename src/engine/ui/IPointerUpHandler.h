#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component that takes pointer up events from the event system.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

}  // namespace engine
