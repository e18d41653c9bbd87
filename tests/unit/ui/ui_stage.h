#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/director/event_listener.h"
#include "engine/engine.h"
#include "engine/platform/image.h"
#include "engine/scene/scene.h"
#include "support/engine_harness.h"

namespace wf::test {

// A running headless engine with one scene and one layer; the layer has a screen listener that
// claims every touch without swallowing, as the screens' own listeners do. Pictures the widget
// tests use are written into the fixture resources first.
class UiStage {
 public:
  explicit UiStage(engine::Size window = {480, 800}) : harness_(window) {
    auto& r = harness_.resources();
    r.writePicture("t_normal.png", 40, 20, {200, 40, 40, 255});
    r.writePicture("t_pressed.png", 40, 20, {40, 200, 40, 255});
    r.writePicture("t_disabled.png", 40, 20, {120, 120, 120, 255});
    r.writePicture("t_row.png", 30, 30, {230, 230, 200, 255});
    r.writePicture("t_row_light.png", 30, 30, {250, 200, 60, 255});
    r.writePicture("t_box.png", 24, 24, {250, 250, 250, 255});
    r.writePicture("t_tick.png", 16, 16, {20, 120, 20, 255});
    r.writePicture("t_off.png", 24, 24, {90, 90, 160, 255});
    r.writePicture("t_on.png", 24, 24, {240, 150, 20, 255});
    r.writePicture("t_edit.png", 30, 30, {255, 255, 240, 255});
    writeFramedPicture("t_frame.png");
  }

  bool start() {
    if (!harness_.bootEngine()) return false;
    auto scene = engine::Scene::create();
    scene->setName("UiStage");
    layer_ = scene->addChild(engine::Layer::create());
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++screenTouches;
      return true;
    };
    engine().director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                    layer_);
    engine().director().runWithScene(std::move(scene));
    frames(1);
    return true;
  }

  engine::Engine& engine() { return harness_.engine(); }
  engine::Driver& driver() { return harness_.driver(); }
  EngineHarness& harness() { return harness_; }
  engine::Layer* layer() { return layer_; }
  void frames(int n) { harness_.frames(n); }

  void post(engine::InputEvent::Kind kind, engine::Vec2 p) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = p;
    engine().window().postEvent(e);
    frames(1);
  }
  void down(engine::Vec2 p) { post(engine::InputEvent::Kind::TouchBegan, p); }
  void move(engine::Vec2 p) { post(engine::InputEvent::Kind::TouchMoved, p); }
  void up(engine::Vec2 p) { post(engine::InputEvent::Kind::TouchEnded, p); }
  void tap(engine::Vec2 p) {
    down(p);
    up(p);
  }
  // One move a frame, then the finger is lifted at the end point.
  void drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    down(from);
    for (int i = 1; i <= steps; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(steps);
      move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    up(to);
  }
  void key(engine::KeyCode code) { driver().key(code); }

  // Compares the frame as drawn now with tests/fixtures/ui/<name>.png. With WF_UPDATE_UI_REFERENCES
  // set the reference is written instead (look at it before committing it).
  void expectScreenshot(const std::string& name) {
    std::string shot = harness_.writablePath() + "/" + name + ".png";
    std::string error;
    ASSERT_TRUE(driver().screenshot(shot, error)) << error;
    std::string reference = std::string(WF_TEST_SOURCE_DIR) + "/tests/fixtures/ui/" + name + ".png";
    if (std::getenv("WF_UPDATE_UI_REFERENCES")) {
      auto image = engine::decodeImageFile(shot);
      ASSERT_TRUE(image && engine::writePng(*image, reference)) << reference;
      return;
    }
    auto got = engine::decodeImageFile(shot);
    auto want = engine::decodeImageFile(reference);
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(want.has_value()) << "missing reference " << reference;
    ASSERT_EQ(got->width, want->width);
    ASSERT_EQ(got->height, want->height);
    // Tolerant of anti-aliasing and font hinting: a few pixels may differ a lot, none may
    // drift far on average.
    std::size_t far = 0;
    double total = 0;
    for (std::size_t i = 0; i < got->rgba.size(); i += 4) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        int d = std::abs(int(got->rgba[i + c]) - int(want->rgba[i + c]));
        worst = std::max(worst, d);
        total += d;
      }
      if (worst > 48) ++far;
    }
    std::size_t pixels = got->rgba.size() / 4;
    EXPECT_LT(static_cast<double>(far) / static_cast<double>(pixels), 0.02) << name;
    EXPECT_LT(total / static_cast<double>(pixels * 3), 4.0) << name;
  }

  int screenTouches = 0;

 private:
  // 30 x 30: a dark 6-pixel frame around a light middle, so nine-slice corners are visible.
  void writeFramedPicture(const std::string& name) {
    engine::PixelImage image;
    image.width = image.height = 30;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        bool edge = x < 6 || y < 6 || x >= 24 || y >= 24;
        std::uint8_t v = edge ? 30 : 220;
        image.rgba.insert(image.rgba.end(),
                          {v, v, static_cast<std::uint8_t>(edge ? 140 : 220), 255});
      }
    }
    EXPECT_TRUE(engine::writePng(image, harness_.resources().path() + "/ui/" + name));
  }

  EngineHarness harness_;
  engine::Layer* layer_ = nullptr;
};

}  // namespace wf::test
