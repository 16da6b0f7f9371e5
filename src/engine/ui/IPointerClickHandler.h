#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component that takes pointer clicks (pressed and released on the same element) from the event system.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine
