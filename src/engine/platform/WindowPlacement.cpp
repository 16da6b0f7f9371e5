#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace engine {

WindowPlacement::Rect WindowPlacement::Fit(int width, int height, const Rect& usable,
                                           const Borders& borders) {
    width = std::max(width, MIN_SIDE);
    height = std::max(height, MIN_SIDE);
    const int roomW = std::max(MIN_SIDE, usable.width - borders.left - borders.right);
    const int roomH = std::max(MIN_SIDE, usable.height - borders.top - borders.bottom);
    Rect r;
    r.width = width;
    r.height = height;
    // Shrink along the side that is short of room the most, the other follows the shape (rounded
    // down, so the frame never spills over by a pixel).
    if (static_cast<int64_t>(width) * roomH > static_cast<int64_t>(height) * roomW) {
        if (width > roomW) {
            r.width = roomW;
            r.height = static_cast<int>(static_cast<int64_t>(height) * roomW / width);
        }
    } else if (height > roomH) {
        r.height = roomH;
        r.width = static_cast<int>(static_cast<int64_t>(width) * roomH / height);
    }
    r.width = std::max(r.width, MIN_SIDE);
    r.height = std::max(r.height, MIN_SIDE);
    r.x = usable.x + borders.left + (roomW - r.width) / 2;
    r.y = usable.y + borders.top + (roomH - r.height) / 2;
    return r;
}

}  // namespace engine
