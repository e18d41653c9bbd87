/*
 * Sends input events straight to an EventDispatcher, with no director, and checks which listeners
 * receive them and in what order. Stage::add() hangs a node in the scene with a touch listener
 * that writes to a shared log, so a test's expected result is simply the sequence of log entries.
 * A touch is offered from the topmost node down; those that claim its beginning get the later
 * moves and end, and a claimer that swallows hides it from the nodes below.
 */
#include "engine/director/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/release_pool.h"
#include "engine/scene/scene.h"

namespace wf::engine {
namespace {

InputEvent touch(InputEvent::Kind kind, float x = 10, float y = 10) {
  InputEvent e;
  e.kind = kind;
  e.position = {x, y};
  return e;
}

// Does by hand what a director would do for a running scene: gives it a release pool and enters
// it. The pool is declared first so that it outlives the scene that refers to it.
struct Stage {
  ReleasePool pool;
  Scene scene;
  EventDispatcher dispatcher;
  std::vector<std::string> log;
  Stage() {
    scene.setReleasePool(&pool);
    scene.onEnter();
  }
  // A node at z-order z whose listener claims when `claim` and swallows when `swallow`.
  Node* add(const std::string& name, int z, bool claim, bool swallow, Node* parent = nullptr) {
    Node* n = (parent ? parent : &scene)->addChild(Node::create(), z);
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The entry is written before the answer is given, so a listener that refuses the touch still
    // shows up as "began" but never as "moved" or "ended".
    l->onTouchBegan = [this, name, claim](Touch*, Event*) {
      log.push_back(name + ":began");
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
    dispatcher.addEventListenerWithSceneGraphPriority(l, n);
    return n;
  }
  void tap() {
    dispatcher.dispatch(touch(InputEvent::Kind::TouchBegan), &scene);
    dispatcher.dispatch(touch(InputEvent::Kind::TouchEnded), &scene);
  }
};

TEST(EventDispatcherTest, TopMostFirstAndTheSwallowingClaimerStopsTheTouch) {
  Stage s;
  s.add("screen", 0, true, false);
  s.add("button", 1, true, true);
  s.add("overlay", 2, false, false);
  // The overlay refuses, the button claims and swallows, so the screen is never asked, and the end
  // goes to the button alone.
  s.tap();
  EXPECT_EQ(s.log, (std::vector<std::string>{"overlay:began", "button:began", "button:ended"}));
}

TEST(EventDispatcherTest, ANonSwallowingScreenGetsEveryTouchNoWidgetClaimed) {
  Stage s;
  s.add("screen", 0, true, false);
  s.add("widget", 1, false, true);
  // Swallowing takes effect only together with a claim: the widget is set to swallow but refuses,
  // so the touch goes on to the screen.
  s.tap();
  EXPECT_EQ(s.log, (std::vector<std::string>{"widget:began", "screen:began", "screen:ended"}));
}

TEST(EventDispatcherTest, NonSwallowingClaimersAllReceiveTheSequence) {
  Stage s;
  s.add("below", 0, true, false);
  s.add("above", 1, true, false);
  s.dispatcher.dispatch(touch(InputEvent::Kind::TouchBegan), &s.scene);
  s.dispatcher.dispatch(touch(InputEvent::Kind::TouchMoved, 20, 20), &s.scene);
  s.dispatcher.dispatch(touch(InputEvent::Kind::TouchEnded, 20, 20), &s.scene);
  EXPECT_EQ(s.log, (std::vector<std::string>{"above:began", "below:began", "above:moved",
                                             "below:moved", "above:ended", "below:ended"}));
}

TEST(EventDispatcherTest, AChildIsAboveItsParentAndNegativeZIsBelow) {
  Stage s;
  // None of the three claims, so the log is purely the order of asking. The two children differ
  // only in z: 0 is asked before the parent, -1 after it.
  Node* parent = s.add("parent", 0, false, false);
  s.add("child", 0, false, false, parent);
  s.add("under", -1, false, false, parent);
  s.tap();
  EXPECT_EQ(s.log, (std::vector<std::string>{"child:began", "parent:began", "under:began"}));
}

TEST(EventDispatcherTest, ListenersOfRemovedOrPausedNodesAreInactive) {
  Stage s;
  Node* gone = s.add("gone", 1, true, true);
  Node* paused = s.add("paused", 2, true, true);
  s.add("screen", 0, true, false);
  // Either node would claim and swallow if it were still active, and the screen's entries would be
  // missing. The pool is emptied only after the tap, so the removed node is tested before that
  // release.
  gone->removeFromParent();
  paused->pause();
  s.tap();
  EXPECT_EQ(s.log, (std::vector<std::string>{"screen:began", "screen:ended"}));
  s.pool.releaseAll();
}

TEST(EventDispatcherTest, AClaimerDestroyedMidTouchGetsNothingMore) {
  Stage s;
  Node* n = s.add("n", 0, true, false);
  s.dispatcher.dispatch(touch(InputEvent::Kind::TouchBegan), &s.scene);
  n->removeFromParent();
  // Emptying the pool between the beginning and the end destroys the claimer, so the dispatcher
  // must forget it rather than call into a dead node. From here on `n` dangles.
  s.pool.releaseAll();
  s.dispatcher.dispatch(touch(InputEvent::Kind::TouchEnded), &s.scene);
  EXPECT_EQ(s.log, (std::vector<std::string>{"n:began"}));
}

TEST(EventDispatcherTest, EndWithoutBeginIsIgnored) {
  Stage s;
  s.add("n", 0, true, false);
  // No beginning was sent, so no listener has a claim and neither event has anyone to go to.
  s.dispatcher.dispatch(touch(InputEvent::Kind::TouchEnded), &s.scene);
  s.dispatcher.dispatch(touch(InputEvent::Kind::TouchMoved), &s.scene);
  EXPECT_TRUE(s.log.empty());
}

TEST(EventDispatcherTest, KeysReachEveryKeyboardListener) {
  Stage s;
  std::vector<int> keys;
  for (int i = 0; i < 2; ++i) {
    Node* n = s.scene.addChild(Node::create());
    auto l = EventListenerKeyboard::create();
    l->onKeyReleased = [&keys](KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
    s.dispatcher.addEventListenerWithSceneGraphPriority(l, n);
  }
  InputEvent e;
  e.kind = InputEvent::Kind::KeyReleased;
  e.key = KeyCode::Back;
  s.dispatcher.dispatch(e, &s.scene);
  // 6 is the numeric value of KeyCode::Back. It appears twice because a key goes to both
  // listeners; there is no claiming as with touches.
  EXPECT_EQ(keys, (std::vector<int>{6, 6}));
}

}  // namespace
}  // namespace wf::engine
