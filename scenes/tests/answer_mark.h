#pragma once

#include <functional>

namespace wf::engine {
class Node;
}

namespace wf {

class Placement;

// The right or wrong mark after an answer: at (70 %, 58 %), it blinks five times in 2 s and
// fades out in 0.5 s; then `done` gets it, to remove it and go on. The sound that goes with it
// is the screen's.
class AnswerMark {
 public:
  using Done = std::function<void(engine::Node* mark)>;

  void show(engine::Node& layer, const Placement& placement, bool right, Done done);
  // Takes the mark off its layer; node() is null afterwards.
  void remove(engine::Node* mark);
  // The mark while it is shown; null before and after.
  engine::Node* node() const { return mark_; }

 private:
  engine::Node* mark_ = nullptr;
};

}  // namespace wf
