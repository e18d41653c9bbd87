#pragma once

#include <memory>
#include <vector>

#include "engine/action/action.h"

namespace wf::engine {

class Texture;

// Frames shown one after another, `delayPerUnit` seconds each.
struct Animation {
  std::vector<std::shared_ptr<Texture>> frames;
  float delayPerUnit = 0.1f;
  // At the end of a pass the sprite shows the picture it had before the pass.
  bool restoreOriginalFrame = false;
};

// Plays an animation on a sprite (other nodes are left alone).
class Animate : public FiniteTimeActionBase<Animate> {
 public:
  explicit Animate(Animation animation);
  static std::unique_ptr<Animate> create(Animation animation) {
    return std::make_unique<Animate>(std::move(animation));
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  Animation animation_;
  std::shared_ptr<Texture> original_;
  int shown_ = -1;
};

}  // namespace wf::engine
