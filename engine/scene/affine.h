#pragma once

#include <cmath>

#include "engine/base/geometry.h"

namespace wf::engine {

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  // This transform after `inner`: (this * inner)(p) = this(inner(p)).
  Affine operator*(const Affine& inner) const {
    return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }

  // Identity when the transform is singular (a node scaled to zero maps everything to a point).
  Affine inverse() const {
    float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return {};
    float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }

  // The axis-aligned box around the transformed rectangle.
  Rect applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
      minX = std::fmin(minX, q.x);
      maxX = std::fmax(maxX, q.x);
      minY = std::fmin(minY, q.y);
      maxY = std::fmax(maxY, q.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
  }
};

}  // namespace wf::engine
