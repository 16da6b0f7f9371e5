#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component that takes pointer down events from the event system.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

}  // namespace engine
