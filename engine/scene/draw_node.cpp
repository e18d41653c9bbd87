/*
 * Turns flat-coloured shapes into a list of triangles in the node's own coordinates and sends them
 * to the renderer in one call. Outlines and splines are broken into line segments, each a thin
 * rectangle of two triangles, while filled rectangles and dots add their triangles directly.
 * Shapes add up in the order of the calls, so later ones lie on top.
 */
#include "engine/scene/draw_node.h"

#include <cmath>
#include <numbers>

#include "engine/base/spline.h"

namespace wf::engine {

void DrawNode::drawLine(Vec2 from, Vec2 to, Color color, float width) {
  markDirty();
  Vec2 d = to - from;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  // A line without length has no direction, and dividing by len below would give NaN corners.
  if (len <= 0) return;
  float half = std::fmax(width, 1.0f) / 2;
  // The normal, half a line width long. From (0,0) to (10,0) at width 2 it is (0,1), so the
  // corners lie at y = 1 and y = -1.
  Vec2 n{-d.y / len * half, d.x / len * half};
  Vertex a{from + n, color, {}}, b{from - n, color, {}}, c{to - n, color, {}}, e{to + n, color, {}};
  triangles_.insert(triangles_.end(), {a, b, c, a, c, e});
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, Color color) {
  drawPoly({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, true,
           color);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color color) {
  markDirty();
  Vertex a{origin, color, {}}, b{{destination.x, origin.y}, color, {}}, c{destination, color, {}},
      d{{origin.x, destination.y}, color, {}};
  triangles_.insert(triangles_.end(), {a, b, c, a, c, d});
}

void DrawNode::drawPoly(const std::vector<Vec2>& points, bool closed, Color color, float width) {
  if (points.size() < 2) return;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    drawLine(points[i], points[i + 1], color, width);
  // With two points the closing line would retrace the only segment and blend twice where the
  // colour is translucent.
  if (closed && points.size() > 2) drawLine(points.back(), points.front(), color, width);
}

void DrawNode::drawCardinalSpline(const std::vector<Vec2>& points, float tension, int segments,
                                  Color color, float width) {
  if (points.size() < 2 || segments < 1) return;
  std::vector<Vec2> line;
  line.reserve(static_cast<std::size_t>(segments) + 1);
  // Both ends are included: 4 segments sample the curve at 0, 0.25, 0.5, 0.75 and 1.
  for (int i = 0; i <= segments; ++i) {
    line.push_back(
        cardinalSplinePath(points, tension, static_cast<float>(i) / static_cast<float>(segments)));
  }
  drawPoly(line, false, color, width);
}

void DrawNode::drawDot(Vec2 center, float radius, Color color) {
  markDirty();
  constexpr int kSides = 24;
  for (int i = 0; i < kSides; ++i) {
    // Each slice spans 15 degrees and ends at the angle where the next begins, which leaves no
    // gaps.
    float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
    float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSides;
    triangles_.push_back({center, color, {}});
    triangles_.push_back(
        {{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)}, color, {}});
    triangles_.push_back(
        {{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)}, color, {}});
  }
}

void DrawNode::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (triangles_.empty()) return;
  // Transformed in a copy, since the stored vertices must stay in local coordinates for the next
  // frame.
  std::vector<Vertex> out(triangles_);
  for (Vertex& v : out) {
    v.position = world.apply(v.position);
    v.color.a = static_cast<std::uint8_t>(std::lround(v.color.a * opacity));
  }
  ctx.renderer.drawTriangles(out.data(), static_cast<int>(out.size()), nullptr);
}

}  // namespace wf::engine
