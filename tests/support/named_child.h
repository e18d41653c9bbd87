#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node.h"

namespace wf::test {

// The layer's child of that name as the type it must be; a test failure (and null) otherwise.
template <class T>
T* childNamed(const engine::Node& layer, const std::string& name) {
  auto* node = dynamic_cast<T*>(layer.getChildByName(name));
  EXPECT_NE(node, nullptr) << "no child named " << name << " of that type";
  return node;
}

}  // namespace wf::test
