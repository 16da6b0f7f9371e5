#pragma once
#include <iosfwd>
#include <string>

#include "engine/base/Vector2.h"

namespace engine {

// Axis-aligned 2D rectangle from its minimum corner (x, y) and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr void SetPosition(const Vector2& p) { x = p.x, y = p.y; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr void SetSize(const Vector2& s) { width = s.x, height = s.y; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Moves the rectangle, keeping its size.
    constexpr void SetCenter(const Vector2& c) { x = c.x - width * 0.5f, y = c.y - height * 0.5f; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // With a negative width xMin is the larger x, as the fields define it.
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // Setting one edge keeps the opposite edge in place.
    constexpr void SetXMin(float v) { width += x - v, x = v; }
    constexpr void SetYMin(float v) { height += y - v, y = v; }
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMax(float v) { height = v - y; }

    // Minimum edges inclusive, maximum edges exclusive, so tiled rects never both contain a point.
    bool Contains(const Vector2& point) const;
    // As Contains, but a rect with negative width or height is first flipped into a normal one.
    bool Contains(const Vector2& point, bool allowInverse) const;
    // True when the interiors overlap; touching edges do not count.
    bool Overlaps(const Rect& other) const;
    bool Overlaps(const Rect& other, bool allowInverse) const;

    std::string ToString() const;
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace engine
