// What runs for ever comes to rest after a while without input and starts again on the next
// touch; under a modal shade the nodes beneath stand still and are drawn once, with the shade.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/action/composite_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/director/director.h"
#include "engine/scene/sprite.h"
#include "support/fake_renderer.h"

namespace wf::engine {
namespace {

constexpr float kFrame = 1.0f / 30;

struct Stage {
  test::FakeRenderer renderer;
  test::FakeRasterizer text;
  Director director{renderer, {480, 800}, &text, nullptr};
  std::shared_ptr<Texture> beneathPicture = std::make_shared<test::FakeTexture>(20, 10, "beneath");
  std::shared_ptr<Texture> shadePicture = std::make_shared<test::FakeTexture>(480, 800, "shade");
  std::shared_ptr<Texture> abovePicture = std::make_shared<test::FakeTexture>(20, 10, "above");
  Sprite* sun = nullptr;
  Sprite* button = nullptr;
  Sprite* shade = nullptr;
  Sprite* panel = nullptr;

  Stage() {
    auto scene = Scene::create();
    auto layer = Layer::create();
    sun = layer->addChild(Sprite::createWithTexture(beneathPicture));
    sun->setPosition(100, 100);
    sun->runAction(RepeatForever::create(RotateBy::create(2, 180)));
    button = layer->addChild(Sprite::createWithTexture(beneathPicture));
    button->setPosition(200, 200);
    button->setScale(0.65f);
    auto grow = ScaleBy::create(0.6f, 1.1f);
    auto shrink = grow->reverse();
    button->runAction(RepeatForever::create(Sequence::create(std::move(grow), std::move(shrink))));
    shade = layer->addChild(Sprite::createWithTexture(shadePicture), 5);
    shade->setPosition(240, 400);
    shade->setVisible(false);
    shade->setModalShade(true);
    panel = layer->addChild(Sprite::createWithTexture(abovePicture), 5);
    panel->setPosition(240, 400);
    panel->setVisible(false);
    scene->addChild(std::move(layer));
    director.runWithScene(std::move(scene));
    frame();
  }
  void frame() {
    director.update(kFrame);
    if (director.frameCanDiffer()) director.drawScene();
  }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) frame();
  }
  void touch() {
    InputEvent e;
    e.kind = InputEvent::Kind::TouchBegan;
    e.position = {1, 1};
    director.handleInput(e);
    e.kind = InputEvent::Kind::TouchEnded;
    director.handleInput(e);
  }
  // Batches drawn since `from` with the texture, onto the output (or into any target).
  int drawsOf(std::size_t from, const Texture* texture, bool onOutput) const {
    int n = 0;
    for (std::size_t i = from; i < renderer.batches.size(); ++i) {
      const auto& b = renderer.batches[i];
      if (b.texture == texture && (b.target == nullptr) == onOutput) ++n;
    }
    return n;
  }
};

TEST(ScreenRestTest, ForeverActionsRestAtTheirStartPoseAfterTwentySecondsWithoutInput) {
  Stage s;
  s.run(1.3);
  EXPECT_NE(s.sun->getRotation(), 0);
  EXPECT_NE(s.button->getScaleX(), 0.65f);
  s.run(Director::kSettleSeconds);
  EXPECT_EQ(s.sun->getRotation(), 0);
  EXPECT_FLOAT_EQ(s.button->getScaleX(), 0.65f);
  EXPECT_FLOAT_EQ(s.button->getScaleY(), 0.65f);
  // At rest: nothing left to do, and no frame is drawn.
  EXPECT_EQ(s.director.secondsUntilWork(), std::numeric_limits<double>::infinity());
  const auto drawn = s.director.drawnFrames();
  s.run(5);
  EXPECT_EQ(s.director.drawnFrames(), drawn);
  // A touch sets them going again, from the rest pose.
  s.touch();
  EXPECT_EQ(s.director.secondsUntilWork(), 0);
  s.run(0.5);
  EXPECT_GT(s.sun->getRotation(), 0);
  EXPECT_GT(s.button->getScaleX(), 0.65f);
}

TEST(ScreenRestTest, TouchesKeepForeverActionsRunning) {
  Stage s;
  for (int i = 0; i < 4; ++i) {
    s.run(Director::kSettleSeconds - 5);
    s.touch();
  }
  // 60 s on the screen, never 20 s without a touch: the sun still turns.
  EXPECT_EQ(s.director.secondsUntilWork(), 0);
  const float rotation = s.sun->getRotation();
  s.run(0.3);
  EXPECT_NE(s.sun->getRotation(), rotation);
}

TEST(ScreenRestTest, UnderAModalShadeTheScreenBeneathStandsStillAndIsDrawnOnce) {
  Stage s;
  s.run(0.4);
  s.shade->setVisible(true);
  s.panel->setVisible(true);
  const float rotation = s.sun->getRotation();
  std::size_t from = s.renderer.batches.size();
  s.frame();
  // The first frame draws the beneath and the shade into a picture, and copies it.
  EXPECT_EQ(s.drawsOf(from, s.beneathPicture.get(), false), 2);
  EXPECT_EQ(s.drawsOf(from, s.shadePicture.get(), false), 1);
  EXPECT_EQ(s.drawsOf(from, s.beneathPicture.get(), true), 0);
  EXPECT_EQ(s.drawsOf(from, s.shadePicture.get(), true), 0);
  EXPECT_EQ(s.drawsOf(from, s.abovePicture.get(), true), 1);
  s.run(3);
  EXPECT_EQ(s.sun->getRotation(), rotation) << "the sun turned under the shade";
  // Beneath stands still: nothing left to do and nothing drawn.
  EXPECT_EQ(s.director.secondsUntilWork(), std::numeric_limits<double>::infinity());
  // A change above the shade draws only what stands above it over the copied picture.
  from = s.renderer.batches.size();
  s.panel->setOpacity(200);
  s.frame();
  EXPECT_EQ(s.drawsOf(from, s.beneathPicture.get(), false), 0);
  EXPECT_EQ(s.drawsOf(from, s.shadePicture.get(), false), 0);
  EXPECT_EQ(s.drawsOf(from, s.shadePicture.get(), true), 0);
  EXPECT_EQ(s.drawsOf(from, s.abovePicture.get(), true), 1);
  // A change beneath draws the picture again.
  from = s.renderer.batches.size();
  s.button->setPosition(210, 200);
  s.frame();
  EXPECT_EQ(s.drawsOf(from, s.beneathPicture.get(), false), 2);
  // The dialog closes: the screen moves on from where it stood.
  s.shade->setVisible(false);
  s.panel->setVisible(false);
  from = s.renderer.batches.size();
  s.run(0.2);
  EXPECT_NE(s.sun->getRotation(), rotation);
  EXPECT_EQ(s.drawsOf(from, s.beneathPicture.get(), true), 2 * 6);
}

}  // namespace
}  // namespace wf::engine
