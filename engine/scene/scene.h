#pragma once

#include <memory>

#include "engine/scene/node.h"

namespace wf::engine {

// The root of what the director shows. Its name (Node::setName) is the screen's name in the
// trace and in scripts.
class Scene : public Node {
 public:
  Scene() { setAnchorPoint({0, 0}); }
  static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
  // Transitions are scenes too; the director treats them apart.
  virtual bool isTransition() const { return false; }
};

// A full-window node with its origin at the bottom left; screens are layers.
class Layer : public Node {
 public:
  Layer() { setAnchorPoint({0, 0}); }
  static std::unique_ptr<Layer> create() { return std::make_unique<Layer>(); }
  virtual bool init() { return true; }
};

}  // namespace wf::engine
