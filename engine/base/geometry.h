/*
 * Plain value types for positions, sizes, rectangles and colours, compared member by member and
 * exactly, floats included.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace wf::engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(Size, Size) = default;
};

// Origin is the bottom-left corner, y grows upwards (scene coordinates).
struct Rect {
  Vec2 origin;
  Size size;

  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  bool contains(Vec2 p) const {
    // Edges count as inside: with origin (10, 20) and size 30 x 40, the point (40, 60) is
    // contained.
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  bool intersects(const Rect& o) const {
    // True unless one lies wholly to a side of the other; rectangles that only share an edge or a
    // corner intersect.
    return !(o.minX() > maxX() || o.maxX() < minX() || o.minY() > maxY() || o.maxY() < minY());
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour left at its defaults is opaque white.
struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  friend bool operator==(Color, Color) = default;
};

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kRed{255, 0, 0, 255};

}  // namespace wf::engine
