#include <gtest/gtest.h>

#include <functional>

#include "engine/director/transition.h"
#include "engine/scene/sprite.h"
#include "support/app_harness.h"

namespace wf {
namespace {

using engine::Color;

struct Stage {
  test::AppHarness app;
  Stage() {
    EXPECT_TRUE(app.bootEngine());
    app.engine().director().setAnimationInterval(1.0 / 30);
  }

  std::unique_ptr<engine::Scene> solid(const char* name, Color c) {
    engine::PixelImage image;
    image.width = 48;
    image.height = 80;
    for (int i = 0; i < 48 * 80; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, 255});
    auto sprite =
        engine::Sprite::createWithTexture(app.engine().window().renderer().createTexture(image));
    sprite->setAnchorPoint({0, 0});
    sprite->setScale(10);
    auto scene = engine::Scene::create();
    scene->setName(name);
    scene->addChild(std::move(sprite));
    return scene;
  }
  // The pixel at a percentage of the window, as drawn now.
  Color at(double px, double py) {
    app.engine().director().drawScene();
    auto image = app.engine().window().renderer().readPixels();
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    int x = static_cast<int>(image->width * px / 100);
    int y = image->height - 1 - static_cast<int>(image->height * py / 100);
    std::size_t i = static_cast<std::size_t>((y * image->width + x) * 4);
    return {image->rgba[i], image->rgba[i + 1], image->rgba[i + 2], image->rgba[i + 3]};
  }
};

constexpr Color kRed{220, 0, 0, 255};
constexpr Color kBlue{0, 0, 220, 255};
constexpr Color kGreen{0, 200, 0, 255};

TEST(TransitionRenderTest, FadeGoesThroughBlack) {
  Stage s;
  s.app.engine().director().runWithScene(s.solid("A", kRed));
  s.app.engine().director().replaceScene(engine::TransitionFade::create(1.0f, s.solid("B", kBlue)));
  s.app.frames(8);  // about a quarter: the old scene half covered
  Color quarter = s.at(50, 50);
  EXPECT_NEAR(quarter.r, 110, 30);
  EXPECT_EQ(quarter.b, 0);
  s.app.frames(14);  // about three quarters: the new scene half uncovered
  Color threeQuarters = s.at(50, 50);
  EXPECT_EQ(threeQuarters.r, 0);
  EXPECT_NEAR(threeQuarters.b, 110, 40);
  s.app.frames(8);
  EXPECT_EQ(s.app.sceneName(), "B");
  EXPECT_EQ(s.at(50, 50), kBlue);
}

TEST(TransitionRenderTest, PageTurnShowsTheNewPageBehindTheLiftingOldOne) {
  Stage s;
  s.app.engine().director().runWithScene(s.solid("A", kRed));
  s.app.engine().director().replaceScene(
      engine::TransitionPageTurn::create(1.0f, s.solid("B", kBlue), false));
  s.app.frames(15);
  EXPECT_EQ(s.at(5, 50), kRed);
  EXPECT_EQ(s.at(95, 50), kBlue);
}

// Forwards, half way: the old page's edge at the middle, the strip left of it shows the page's
// back, its own columns mirrored about the edge and paled.
TEST(TransitionRenderTest, PageTurnShowsTheBackOfTheCurlMirrored) {
  Stage s;
  engine::PixelImage page;
  page.width = 480;
  page.height = 800;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      Color c = x >= 200 && x < 220 ? kBlue : kRed;
      page.rgba.insert(page.rgba.end(), {c.r, c.g, c.b, 255});
    }
  }
  auto sprite =
      engine::Sprite::createWithTexture(s.app.engine().window().renderer().createTexture(page));
  sprite->setAnchorPoint({0, 0});
  auto old = engine::Scene::create();
  old->setName("A");
  old->addChild(std::move(sprite));
  s.app.engine().director().runWithScene(std::move(old));
  s.app.engine().director().replaceScene(
      engine::TransitionPageTurn::create(1.0f, s.solid("B", kGreen), false));
  s.app.frames(15);
  // The blue band [200, 220) seen from behind, about the edge at 240: [260 - 139, 280 - 139).
  const double percent = 100.0 / 480;
  Color mirrored = s.at(131 * percent, 50);
  EXPECT_GT(mirrored.b, mirrored.r + 80);
  EXPECT_LT(mirrored.b, kBlue.b) << "the back is paled";
  // Where the band itself lay, the back shows red columns from further left.
  Color covered = s.at(210 * percent, 50);
  EXPECT_GT(covered.r, covered.b + 80);
  // The flat page before the curl, and the new page past the edge.
  EXPECT_EQ(s.at(50 * percent, 50), kRed);
  EXPECT_EQ(s.at(400 * percent, 50), kGreen);
}

TEST(TransitionRenderTest, FlipNarrowsTheOldSceneToTheMiddle) {
  Stage s;
  s.app.engine().director().runWithScene(s.solid("A", kRed));
  s.app.engine().director().replaceScene(engine::TransitionFlipX::create(
      1.0f, s.solid("B", kBlue), engine::TransitionOrientation::RightOver));
  s.app.frames(9);
  EXPECT_GT(s.at(50, 50).r, 100);
  EXPECT_EQ(s.at(2, 50).r, 0);
  s.app.frames(12);
  EXPECT_GT(s.at(50, 50).b, 100);
  EXPECT_EQ(s.at(50, 50).r, 0);
}

}  // namespace
}  // namespace wf
