#pragma once

#include <algorithm>
#include <vector>

#include "engine/base/geometry.h"

namespace wf::engine {

// A point of the cardinal spline through p1..p2 (p0 and p3 shape the tangents) at u in 0..1.
// Tension 0 gives a Catmull-Rom curve, 1 straight lines.
inline Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float u) {
  float u2 = u * u;
  float u3 = u2 * u;
  float s = (1 - tension) / 2;
  float b1 = s * (-u3 + 2 * u2 - u);
  float b2 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
  float b3 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
  float b4 = s * (u3 - u2);
  return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4,
          p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

// The point at t in 0..1 along a spline through all the control points, equal time per segment.
inline Vec2 cardinalSplinePath(const std::vector<Vec2>& points, float tension, float t) {
  if (points.empty()) return {};
  int n = static_cast<int>(points.size());
  if (n == 1) return points[0];
  int segment;
  float u;
  if (t >= 1) {
    segment = n - 2;
    u = 1;
  } else {
    float scaled = std::max(0.0f, t) * static_cast<float>(n - 1);
    segment = std::min(static_cast<int>(scaled), n - 2);
    u = scaled - static_cast<float>(segment);
  }
  auto at = [&](int i) { return points[std::clamp(i, 0, n - 1)]; };
  return cardinalSplineAt(at(segment - 1), at(segment), at(segment + 1), at(segment + 2), tension,
                          u);
}

}  // namespace wf::engine
