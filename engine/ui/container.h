#pragma once

#include <memory>

#include "engine/ui/widget.h"

namespace wf::engine {

// A plain container: a content size, children placed in its own units from its bottom-left
// corner. It takes no touches itself, so touches go on to its children and to what lies below.
class Container : public Widget {
 public:
  Container() {
    setAnchorPoint({0, 0});
    setTouchEnabled(false);
  }
  static std::unique_ptr<Container> create() { return std::make_unique<Container>(); }
};

}  // namespace wf::engine
