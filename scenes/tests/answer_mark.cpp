/*
 * Puts a right or wrong picture on the caller's layer and lets one action sequence on it blink,
 * fade and report back, 2.5 s in all. The end of the sequence does not take the mark away: mark_
 * stays set until remove is called.
 */
#include "scenes/tests/answer_mark.h"

#include <utility>

#include "app/pictures.h"
#include "engine/action/call_func.h"
#include "engine/action/composite_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/scene/sprite.h"

namespace wf {

namespace {
constexpr float kMarkSeconds = 2.0f;
constexpr int kMarkBlinks = 5;
constexpr float kMarkFadeSeconds = 0.5f;
}  // namespace

void AnswerMark::show(engine::Node& layer, const Placement& placement, bool right, Done done) {
  engine::Sprite* mark =
      addPicture(layer, placement, right ? "test_right.png" : "test_wrong.png", 70, 58, 0.55f);
  mark_ = mark;
  mark->runAction(engine::Sequence::create(engine::Blink::create(kMarkSeconds, kMarkBlinks),
                                           engine::FadeOut::create(kMarkFadeSeconds),
                                           engine::CallFunc::create([mark, done = std::move(done)] {
                                             // `done` may remove the mark and this call with it, so
                                             // it runs from a copy.
                                             Done next = done;
                                             if (next) next(mark);
                                           })));
}

void AnswerMark::remove(engine::Node* mark) {
  if (mark) mark->removeFromParent();
  // Compared so that removing an older mark leaves mark_ on a newer one, since a second show
  // overwrites it.
  if (mark_ == mark) mark_ = nullptr;
}

}  // namespace wf
