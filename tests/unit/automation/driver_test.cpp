#include "engine/automation/driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "engine/engine.h"
#include "engine/platform/steady_clock.h"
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

// A window that, like a real one, sleeps in waitForEvent until an event, a wake or the limit;
// it notes every limit it is given. An endless wait would hang the test, so one is noted and
// returned from at once: the test then fails on the note.
class BlockingWindow : public Window {
 public:
  explicit BlockingWindow(std::unique_ptr<Window> inner) : inner_(std::move(inner)) {}
  Size size() const override { return inner_->size(); }
  Renderer& renderer() override { return inner_->renderer(); }
  bool pollEvent(InputEvent& event) override {
    std::lock_guard lock(mutex_);
    return inner_->pollEvent(event);
  }
  void setTextInput(bool on, const Rect& caretBox) override { inner_->setTextInput(on, caretBox); }
  void postEvent(const InputEvent& event) override {
    {
      std::lock_guard lock(mutex_);
      inner_->postEvent(event);
      woken_ = true;
    }
    changed_.notify_all();
  }
  void waitForEvent(double seconds) override {
    std::unique_lock lock(mutex_);
    limits_.push_back(seconds);
    if (!std::isfinite(seconds)) return;
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return woken_; });
    woken_ = false;
  }
  void wake() override {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_all();
  }
  std::vector<double> limits() const {
    std::lock_guard lock(mutex_);
    return limits_;
  }

 private:
  std::unique_ptr<Window> inner_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
  std::vector<double> limits_;
};

// An engine on the headless backend with the real clock and the blocking window: app time is
// real time and a still screen is waited on, as in a window.
struct RealClockRig {
  test::ScratchDir dir;
  // The headless backend's own clock, which its audio keeps reading.
  std::unique_ptr<Clock> headlessClock;
  BlockingWindow* window = nullptr;
  std::unique_ptr<Engine> engine;

  RealClockRig() {
    EngineOptions options;
    options.writablePath = dir.path();
    options.makePlatform = [this](const PlatformOptions& o, Platform& out, std::string& error) {
      if (!makeHeadlessPlatform(o, out, error)) return false;
      headlessClock = std::move(out.clock);
      out.clock = std::make_unique<SteadyClock>();
      out.virtualClock = nullptr;
      auto blocking = std::make_unique<BlockingWindow>(std::move(out.window));
      window = blocking.get();
      out.window = std::move(blocking);
      return true;
    };
    std::string error;
    engine = Engine::create(options, error);
    EXPECT_NE(engine, nullptr) << error;
    if (!engine) return;
    engine->director().setAnimationInterval(1.0 / 30);
    auto scene = Scene::create();
    scene->setName("Still");
    engine->director().runWithScene(std::move(scene));
  }
};

TEST(DriverRealClockTest, OnAStillScreenNoCommandWaitsLongerThanItsOwnTime) {
  RealClockRig rig;
  ASSERT_NE(rig.engine, nullptr);
  ASSERT_FALSE(rig.engine->isHeadless());
  Driver driver(*rig.engine);
  const double interval = 1.0 / 30;
  driver.wait(0.1);
  // Each command alone, with the most one of its waits may ask for.
  struct Case {
    const char* what;
    std::function<void()> run;
    double most;
  };
  const Case cases[] = {
      {"tap", [&] { driver.tap(50, 50); }, interval},
      {"key", [&] { driver.key(KeyCode::Back); }, interval},
      {"drag", [&] { driver.drag(10, 10, 90, 90, 0.1); }, interval},
      {"wait", [&] { driver.wait(0.2); }, 0.2},
      {"until-scene", [&] { EXPECT_FALSE(driver.untilScene("Elsewhere", 0.3)); }, 0.3},
  };
  for (const Case& c : cases) {
    const std::size_t before = rig.window->limits().size();
    const double start = rig.engine->appTime();
    c.run();
    std::vector<double> limits = rig.window->limits();
    for (std::size_t i = before; i < limits.size(); ++i)
      EXPECT_LE(limits[i], c.most + 1e-9) << c.what << " wait " << i - before;
    // The screen stayed still, so each command returned within its own time and a few frames.
    EXPECT_LT(rig.engine->appTime() - start, c.most + 1.0) << c.what;
  }
  // The engine did wait for events on the still screen (the cases above are not vacuous).
  EXPECT_GT(rig.window->limits().size(), 0u);
}

}  // namespace
}  // namespace wf::engine
