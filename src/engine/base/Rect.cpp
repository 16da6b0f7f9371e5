/*
 * Implements the point and overlap tests of a rectangle and its two text forms. The tests compare
 * edges as stored, so a rectangle with a negative size contains no point unless allowInverse is
 * passed, which runs the test on a flipped copy.
 */
#include "engine/base/Rect.h"

#include <fmt/format.h>

#include <ostream>

namespace engine {

namespace {
Rect Flipped(const Rect& r) {
    Rect out = r;
    // The corner must move before the sign changes: x 5 with width -3 becomes x 2 with width 3.
    if (out.width < 0.0f) out.x += out.width, out.width = -out.width;
    if (out.height < 0.0f) out.y += out.height, out.height = -out.height;
    return out;
}
}  // namespace

bool Rect::Contains(const Vector2& point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(const Vector2& point, bool allowInverse) const {
    return allowInverse ? Flipped(*this).Contains(point) : Contains(point);
}

bool Rect::Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    return allowInverse ? Flipped(*this).Overlaps(Flipped(other)) : Overlaps(other);
}

std::string Rect::ToString() const {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << fmt::format("(x:{}, y:{}, width:{}, height:{})", r.x, r.y, r.width, r.height);
}

}  // namespace engine
