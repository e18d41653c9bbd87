#pragma once

#include <memory>
#include <vector>

#include "engine/platform/renderer.h"
#include "engine/scene/node.h"

namespace wf::engine {

// Flat-colour shapes in the node's own coordinates, kept until clear().
class DrawNode : public Node {
 public:
  static std::unique_ptr<DrawNode> create() { return std::make_unique<DrawNode>(); }

  void drawLine(Vec2 from, Vec2 to, Color color, float width = 1);
  void drawRect(Vec2 origin, Vec2 destination, Color color);
  void drawSolidRect(Vec2 origin, Vec2 destination, Color color);
  void drawPoly(const std::vector<Vec2>& points, bool closed, Color color, float width = 1);
  // A smooth line through the points, `segments` pieces in all.
  void drawCardinalSpline(const std::vector<Vec2>& points, float tension, int segments, Color color,
                          float width = 1);
  void drawDot(Vec2 center, float radius, Color color);
  void clear() {
    if (!triangles_.empty()) markDirty();
    triangles_.clear();
  }

  std::size_t vertexCount() const { return triangles_.size(); }

 protected:
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  std::vector<Vertex> triangles_;
};

}  // namespace wf::engine
