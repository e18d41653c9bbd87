#pragma once

#include "engine/base/geometry.h"

namespace wf::engine {
class Node;
}

namespace wf {

// The screens are designed for a 480 x 800 portrait window and stretched to the real one per
// axis: positions are percentages of the window, offsets and scales are in design units.
class Placement {
 public:
  static constexpr float kDesignWidth = 480;
  static constexpr float kDesignHeight = 800;

  explicit Placement(engine::Size window) : win_(window) {}

  // (W * px / 100 + dx * W / 480, H * py / 100 + dy * H / 800).
  engine::Vec2 at(float px, float py, float dx = 0, float dy = 0) const {
    return {win_.width * px / 100 + offsetX(dx), win_.height * py / 100 + offsetY(dy)};
  }
  float offsetX(float design) const { return design * win_.width / kDesignWidth; }
  float offsetY(float design) const { return design * win_.height / kDesignHeight; }
  float scaleX(float s = 1) const { return win_.width / kDesignWidth * s; }
  float scaleY(float s = 1) const { return win_.height / kDesignHeight * s; }

  // Places a node at a percentage position with the stretched design scale.
  void place(engine::Node* node, float px, float py, float s = 1, float dx = 0, float dy = 0) const;
  // Only the stretched design scale.
  void scale(engine::Node* node, float s = 1) const;

  engine::Size window() const { return win_; }

 private:
  engine::Size win_;
};

}  // namespace wf
