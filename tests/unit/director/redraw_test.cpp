// A node of the running scene that changes what it draws makes the next frame draw; setting a
// property to the value it has, or a step in which nothing changes, draws nothing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/director/director.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/list_view.h"
#include "support/fake_renderer.h"

namespace wf::engine {
namespace {

constexpr float kFrame = 1.0f / 30;

// One of each kind of node, in a running scene that has just been drawn.
struct Stage {
  // The renderer and the rasterizer come before the director that is built with them, so they are
  // still there when it is destroyed.
  test::FakeRenderer renderer;
  test::FakeRasterizer text;
  Director director{renderer, {480, 800}, &text, nullptr};
  // These point into the scene, which the director owns once it runs; a case that removes a node
  // leaves its pointer stale.
  Node* node = nullptr;
  Node* parent = nullptr;
  Sprite* sprite = nullptr;
  Label* label = nullptr;
  DrawNode* shapes = nullptr;
  ProgressTimer* bar = nullptr;
  CheckBox* box = nullptr;
  Button* button = nullptr;
  ListView* list = nullptr;
  // Two textures of equal size, so that swapping one for the other changes the picture and not the
  // sprite's dimensions.
  std::shared_ptr<Texture> picture = std::make_shared<test::FakeTexture>(20, 10);
  std::shared_ptr<Texture> other = std::make_shared<test::FakeTexture>(20, 10);

  Stage() {
    auto scene = Scene::create();
    // The node under test has a parent of its own, so that moving or emptying an ancestor can be
    // tested too.
    parent = scene->addChild(Node::create());
    node = parent->addChild(Node::create());
    sprite = scene->addChild(Sprite::createWithTexture(picture));
    label = scene->addChild(Label::createWithSystemFont("text", "Arial", 20));
    shapes = scene->addChild(DrawNode::create());
    bar = scene->addChild(ProgressTimer::create(Sprite::createWithTexture(picture)));
    box = scene->addChild(std::make_unique<CheckBox>());
    button = scene->addChild(std::make_unique<Button>());
    list = scene->addChild(ListView::create());
    // The list shows 100 units of height and its five rows of 60 take at least 300, so there is
    // something to scroll to.
    list->setContentSize({200, 100});
    for (int i = 0; i < 5; ++i) {
      auto row = std::make_unique<Widget>();
      row->setContentSize({200, 60});
      list->pushBackCustomItem(std::move(row));
    }
    director.runWithScene(std::move(scene));
    // A scene that was never drawn counts as changed; drawing it here gives the cases a still
    // starting point.
    drawn();
  }
  // A frame in which nothing changes, then the state the next frame starts from.
  bool drawn() {
    // The draw clears what was pending, and the second update is a step in which nothing should
    // happen. True means that step left nothing to draw. A test can call this again to settle its
    // own change before making the next one.
    director.update(kFrame);
    director.drawScene();
    director.releasePending();
    director.update(kFrame);
    return !director.frameCanDiffer();
  }
};

// One change to a fresh stage, with the name that a failure reports.
struct Case {
  const char* what;
  std::function<void(Stage&)> change;
};

// The table is built once, on the first call. The entries reach nodes only through the Stage they
// are handed, so they carry nothing over from one case to the next.
const std::vector<Case>& changes() {
  static const std::vector<Case> all = {
      {"position", [](Stage& s) { s.node->setPosition(3, 4); }},
      {"position x and y",
       [](Stage& s) {
         s.node->setPosition(Vec2{5, 0});
       }},
      {"anchor",
       [](Stage& s) {
         s.node->setAnchorPoint({0, 0});
       }},
      {"scale", [](Stage& s) { s.node->setScale(2); }},
      {"scale x", [](Stage& s) { s.node->setScaleX(0.5f); }},
      {"scale y", [](Stage& s) { s.node->setScaleY(0.5f); }},
      {"rotation", [](Stage& s) { s.node->setRotation(30); }},
      {"visibility", [](Stage& s) { s.node->setVisible(false); }},
      {"opacity", [](Stage& s) { s.node->setOpacity(128); }},
      {"colour",
       [](Stage& s) {
         s.node->setColor({10, 20, 30, 255});
       }},
      {"content size",
       [](Stage& s) {
         s.node->setContentSize({9, 9});
       }},
      {"z-order", [](Stage& s) { s.node->setLocalZOrder(4); }},
      {"a child added", [](Stage& s) { s.node->addChild(Node::create()); }},
      {"a child removed", [](Stage& s) { s.parent->removeChild(s.node); }},
      {"all children removed", [](Stage& s) { s.parent->removeAllChildren(); }},
      {"a parent moved", [](Stage& s) { s.parent->setPosition(1, 1); }},
      {"texture", [](Stage& s) { s.sprite->setTexture(s.other); }},
      {"no texture", [](Stage& s) { s.sprite->setTexture(nullptr); }},
      {"mirrored", [](Stage& s) { s.sprite->setFlippedX(true); }},
      {"text", [](Stage& s) { s.label->setString("other"); }},
      {"text colour",
       [](Stage& s) {
         s.label->setTextColor({1, 2, 3, 255});
       }},
      {"font size", [](Stage& s) { s.label->setSystemFontSize(30); }},
      {"font", [](Stage& s) { s.label->setSystemFontName("Serif"); }},
      {"text box",
       [](Stage& s) {
         s.label->setDimensions({100, 50});
       }},
      {"alignment", [](Stage& s) { s.label->setHorizontalAlignment(TextHAlign::Center); }},
      {"a shape",
       [](Stage& s) {
         s.shapes->drawSolidRect({0, 0}, {5, 5}, kWhite);
       }},
      {"a line",
       [](Stage& s) {
         s.shapes->drawLine({0, 0}, {5, 5}, kWhite);
       }},
      {"a dot",
       [](Stage& s) {
         s.shapes->drawDot({0, 0}, 3, kWhite);
       }},
      {"shapes cleared",
       [](Stage& s) {
         s.shapes->drawDot({0, 0}, 3, kWhite);
         // Drawing a dot is a change in itself. It has to be drawn and settled first, or the case
         // would pass even if clear() reported nothing.
         EXPECT_TRUE(s.drawn());
         s.shapes->clear();
       }},
      {"percentage", [](Stage& s) { s.bar->setPercentage(40); }},
      {"ticked", [](Stage& s) { s.box->setSelected(true); }},
      {"disabled", [](Stage& s) { s.button->setEnabled(false); }},
      {"nine-slice", [](Stage& s) { s.button->setScale9Enabled(true); }},
      {"list scrolled", [](Stage& s) { s.list->jumpToBottom(); }},
      {"list emptied", [](Stage& s) { s.list->removeAllItems(); }},
      {"a list row resized",
       [](Stage& s) {
         // Row 0 grows from 60 to 90, which shifts the rows after it, so the list is asked to lay
         // them out again.
         s.list->getItem(0)->setContentSize({200, 90});
         s.list->requestDoLayout();
       }},
      {"a call-back that moves",
       [](Stage& s) {
         s.node->schedule([&s](float) { s.node->setPosition(7, 7); }, 0, "move");
         // Scheduling alone moves nothing; with interval 0 the call-back runs in this step, and
         // the move it makes is what must be noticed.
         s.director.update(kFrame);
       }},
  };
  return all;
}

TEST(RedrawTest, EveryPropertyChangeMakesTheNextFrameDraw) {
  for (const Case& c : changes()) {
    SCOPED_TRACE(c.what);
    Stage s;
    // Without this check a stage that differs on every frame would pass every case.
    ASSERT_TRUE(s.drawn()) << "a still scene differs";
    c.change(s);
    // Most cases do not step the director after the change, so the setter itself has to report it.
    EXPECT_TRUE(s.director.frameCanDiffer());
  }
}

TEST(RedrawTest, SettingWhatIsAlreadyThereDrawsNothing) {
  // The setters are given what the stage already holds: defaults such as scale 1, rotation 0 and
  // opacity 255, or what its constructor chose, such as `picture` and "text".
  const std::vector<Case> same = {
      {"position", [](Stage& s) { s.node->setPosition(s.node->getPosition()); }},
      {"scale", [](Stage& s) { s.node->setScale(1); }},
      {"rotation", [](Stage& s) { s.node->setRotation(0); }},
      {"visibility", [](Stage& s) { s.node->setVisible(true); }},
      {"opacity", [](Stage& s) { s.node->setOpacity(255); }},
      {"colour", [](Stage& s) { s.node->setColor(kWhite); }},
      {"z-order", [](Stage& s) { s.node->setLocalZOrder(0); }},
      {"texture", [](Stage& s) { s.sprite->setTexture(s.picture); }},
      {"text", [](Stage& s) { s.label->setString("text"); }},
      {"text colour", [](Stage& s) { s.label->setTextColor(kWhite); }},
      {"percentage", [](Stage& s) { s.bar->setPercentage(0); }},
      {"ticked", [](Stage& s) { s.box->setSelected(false); }},
      {"enabled", [](Stage& s) { s.button->setEnabled(true); }},
      {"list at its top", [](Stage& s) { s.list->jumpToTop(); }},
      {"a call-back that changes nothing",
       [](Stage& s) {
         int calls = 0;
         s.node->schedule(
             [&](float) {
               // Sets the position from inside a step, to the value the node already has, so a
               // call-back that runs is told apart from one that changes something.
               s.node->setPosition(s.node->getPosition());
               ++calls;
             },
             0, "still");
         s.director.update(kFrame);
         // Proves that the call-back ran; otherwise the case would hold merely because nothing
         // happened.
         EXPECT_EQ(calls, 1);
         // The call-back refers to the local `calls`, so it must be gone before this function
         // returns.
         s.node->unschedule("still");
       }},
  };
  for (const Case& c : same) {
    SCOPED_TRACE(c.what);
    Stage s;
    ASSERT_TRUE(s.drawn());
    c.change(s);
    EXPECT_FALSE(s.director.frameCanDiffer());
  }
}

TEST(RedrawTest, AListStepsOnlyWhileItMoves) {
  Stage s;
  EXPECT_EQ(s.director.secondsUntilWork(), std::numeric_limits<double>::infinity())
      << "a list at rest is stepped";
  // A drag, then the glide it leaves, then rest again.
  auto touch = [&](InputEvent::Kind kind, float y) {
    InputEvent e;
    e.kind = kind;
    e.position = {100, y};
    s.director.handleInput(e);
  };
  // The touches below are at x = 100 and y from 20 to 80, chosen to fall within the list's 200 by
  // 100 area when it sits at the origin.
  s.list->setPosition(0, 0);
  touch(InputEvent::Kind::TouchBegan, 20);
  s.director.update(kFrame);
  // Infinity here means that a finger resting on the list does not yet cause it to be stepped.
  EXPECT_EQ(s.director.secondsUntilWork(), std::numeric_limits<double>::infinity())
      << "a touch that has not moved yet";
  for (int i = 1; i <= 5; ++i) {
    // Five moves of 12 units, one per frame, take y from 32 to 80. That is 360 units a second,
    // enough speed for the list to glide on after release.
    touch(InputEvent::Kind::TouchMoved, 20.0f + 12.0f * static_cast<float>(i));
    s.director.update(kFrame);
    EXPECT_EQ(s.director.secondsUntilWork(), 0) << "dragging, move " << i;
  }
  // The release is at the height of the last move, so it adds no distance of its own.
  touch(InputEvent::Kind::TouchEnded, 80);
  int frames = 0;
  // The list asks for another step for as long as it glides. The cap of 600 frames, 20 seconds,
  // turns an endless glide into a failure instead of a hang.
  while (s.director.secondsUntilWork() == 0 && frames < 600) {
    s.director.update(kFrame);
    EXPECT_TRUE(s.director.frameCanDiffer()) << "a gliding list draws, frame " << frames;
    s.director.drawScene();
    ++frames;
  }
  EXPECT_GT(frames, 1) << "no glide after the drag";
  EXPECT_LT(frames, 600) << "the glide never ends";
  // The upward drag carried the list away from its top, and the glide did not bring it back.
  EXPECT_GT(s.list->getScrollOffset(), 0);
  // Coming to rest must also end the drawing: one more frame settles the last movement and the
  // next step leaves nothing to draw.
  EXPECT_TRUE(s.drawn()) << "a list at rest after its glide draws";
}

}  // namespace
}  // namespace wf::engine
