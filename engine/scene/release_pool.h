#pragma once

#include <memory>
#include <vector>

namespace wf::engine {

class Node;

// Nodes removed from a running scene are kept here until the end of the frame, so a call-back
// that removes its own node (or replaces the scene) never pulls the node out from under the code
// that is still running on it.
class ReleasePool {
 public:
  void add(std::unique_ptr<Node> node) { pending_.push_back(std::move(node)); }
  // Releasing may destroy nodes whose destructors remove more nodes; loop until empty.
  void releaseAll() {
    while (!pending_.empty()) {
      std::vector<std::unique_ptr<Node>> batch;
      batch.swap(pending_);
      batch.clear();
    }
  }
  bool empty() const { return pending_.empty(); }

 private:
  std::vector<std::unique_ptr<Node>> pending_;
};

}  // namespace wf::engine
