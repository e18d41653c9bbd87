#include "engine/automation/driver.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

struct Logged {
  const char* what;
  Vec2 at;
  double time;
};

// A headless engine running one scene whose listeners log every touch and key.
struct Rig {
  test::ScratchDir dir;
  std::unique_ptr<Engine> engine;
  std::vector<Logged> log;
  std::vector<int> keys;

  Rig() {
    EngineOptions options;
    options.headless = true;
    options.writablePath = dir.path();
    std::string error;
    engine = Engine::create(options, error);
    EXPECT_NE(engine, nullptr) << error;
    if (!engine) return;
    engine->director().setAnimationInterval(1.0 / 30);
    auto scene = Scene::create();
    scene->setName("Stage");
    auto touch = EventListenerTouchOneByOne::create();
    auto note = [this](const char* what) {
      return [this, what](Touch* t, Event*) {
        log.push_back({what, t->getLocation(), engine->appTime()});
      };
    };
    touch->onTouchBegan = [this, note](Touch* t, Event* e) {
      note("began")(t, e);
      return true;
    };
    touch->onTouchMoved = note("moved");
    touch->onTouchEnded = note("ended");
    scene->addEventListener(touch);
    auto keyboard = EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
    scene->addEventListener(keyboard);
    engine->director().runWithScene(std::move(scene));
  }
};

TEST(DriverTest, TapBeginsAndEndsAtThePercentPointOneFrameApart) {
  Rig rig;
  ASSERT_NE(rig.engine, nullptr);
  Driver driver(*rig.engine);
  driver.tap(50, 32);
  ASSERT_EQ(rig.log.size(), 2u);
  EXPECT_STREQ(rig.log[0].what, "began");
  EXPECT_STREQ(rig.log[1].what, "ended");
  for (const Logged& l : rig.log) {
    EXPECT_FLOAT_EQ(l.at.x, 240);
    EXPECT_FLOAT_EQ(l.at.y, 256);
  }
  EXPECT_NEAR(rig.log[1].time - rig.log[0].time, 1.0 / 30, 1e-6);
}

TEST(DriverTest, DragMovesInFrameStepsFromOnePointToTheOther) {
  Rig rig;
  ASSERT_NE(rig.engine, nullptr);
  Driver driver(*rig.engine);
  driver.drag(10, 20, 30, 40, 0.1);
  ASSERT_EQ(rig.log.size(), 5u);
  const char* kinds[] = {"began", "moved", "moved", "moved", "ended"};
  for (std::size_t i = 0; i < rig.log.size(); ++i) EXPECT_STREQ(rig.log[i].what, kinds[i]) << i;
  EXPECT_FLOAT_EQ(rig.log.front().at.x, 48);
  EXPECT_FLOAT_EQ(rig.log.front().at.y, 160);
  EXPECT_FLOAT_EQ(rig.log[3].at.x, 144);
  EXPECT_FLOAT_EQ(rig.log[3].at.y, 320);
  EXPECT_FLOAT_EQ(rig.log.back().at.x, 144);
  EXPECT_FLOAT_EQ(rig.log.back().at.y, 320);
}

TEST(DriverTest, WaitAndUntilSceneRunAppTime) {
  Rig rig;
  ASSERT_NE(rig.engine, nullptr);
  Driver driver(*rig.engine);
  driver.wait(1);
  EXPECT_NEAR(rig.engine->appTime(), 1, 1e-4);
  EXPECT_TRUE(driver.untilScene("Stage", 0));
  EXPECT_NEAR(rig.engine->appTime(), 1, 1e-4);
  EXPECT_FALSE(driver.untilScene("Elsewhere", 2));
  EXPECT_NEAR(rig.engine->appTime(), 3, 1e-4);
  EXPECT_TRUE(driver.expectScene("Stage"));
  EXPECT_FALSE(driver.expectScene("Elsewhere"));
}

TEST(DriverTest, KeysReachTheSceneAndTextNeedsAFocus) {
  Rig rig;
  ASSERT_NE(rig.engine, nullptr);
  Driver driver(*rig.engine);
  driver.key(KeyCode::Back);
  driver.key(KeyCode::Return);
  EXPECT_EQ(rig.keys, (std::vector<int>{6, 35}));
  EXPECT_FALSE(driver.type("hello"));
  driver.quit();
  EXPECT_TRUE(driver.ended());
  // Nothing runs once the app has ended.
  driver.tap(50, 50);
  EXPECT_TRUE(rig.log.empty());
}

}  // namespace
}  // namespace wf::engine
