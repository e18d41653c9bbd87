/*
 * Runs the scale and turn animations on nodes, endless or once per touch; null nodes are ignored.
 */
#include "app/pulses.h"

#include "app/placement.h"
#include "engine/action/composite_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/scene/node.h"

namespace wf {

void rotateForever(engine::Node* node) {
  if (node) node->runAction(engine::RepeatForever::create(engine::RotateBy::create(2, 180)));
}

void pulseForever(engine::Node* node) {
  if (!node) return;
  auto grow = engine::ScaleBy::create(0.6f, 1.1f);
  // The reverse has to be made before `grow` is moved into the sequence.
  auto shrink = grow->reverse();
  node->runAction(
      engine::RepeatForever::create(engine::Sequence::create(std::move(grow), std::move(shrink))));
}

namespace {
constexpr int kPulseOnceTag = 0x5ca1e;
}  // namespace

void pulseOnce(engine::Node* node, const Placement& placement, float fx, float fy) {
  if (!node) return;
  // ScaleBy multiplies the scale it finds, so the old pulse is stopped and the scale reset first.
  // Otherwise a touch at 1.1 would grow to 1.32.
  node->stopActionByTag(kPulseOnceTag);
  node->setScale(placement.scaleX(fx), placement.scaleY(fy));
  auto grow = engine::ScaleBy::create(0.05f, 1.2f);
  auto shrink = grow->reverse();
  auto pulse = engine::Sequence::create(std::move(grow), std::move(shrink));
  pulse->setTag(kPulseOnceTag);
  node->runAction(std::move(pulse));
}

}  // namespace wf
