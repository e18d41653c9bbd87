/*
 * Plays animation frames on a sprite by turning progress into a frame index, changing the texture
 * only when the index changes. The texture found at the start is put back at the end or on stop if
 * the animation asks for it.
 */
#include "engine/action/animate.h"

#include <algorithm>

#include "engine/scene/sprite.h"

namespace wf::engine {

Animate::Animate(Animation animation)
    : FiniteTimeActionBase(animation.delayPerUnit * static_cast<float>(animation.frames.size())),
      animation_(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  auto* sprite = dynamic_cast<Sprite*>(target);
  original_ = sprite ? sprite->getTexture() : nullptr;
  shown_ = -1;
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || animation_.frames.empty()) return;
  if (t >= 1 && animation_.restoreOriginalFrame) {
    sprite->setTexture(original_);
    shown_ = -1;
    return;
  }
  int n = static_cast<int>(animation_.frames.size());
  // With 4 frames, 0.6 gives index 2; progress 1 would give 4 and is held at 3.
  int index = std::min(static_cast<int>(t * static_cast<float>(n)), n - 1);
  if (index != shown_) {
    sprite->setTexture(animation_.frames[static_cast<std::size_t>(index)]);
    shown_ = index;
  }
}

void Animate::stop() {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  // After a restoring finish shown_ is -1, so nothing is set twice.
  if (sprite && animation_.restoreOriginalFrame && shown_ >= 0) sprite->setTexture(original_);
}

}  // namespace wf::engine
