/*
 * Checks what the ScreenOf base does around a screen's own build, touch, back key and update, by
 * running small probe screens on a booted engine. The probes write what they see into the global
 * seen, and the tests read it after driving taps, keys and time through the harness. The fixture
 * resets seen and loads the catalogue first, so counts start from nothing. Traits choose between a
 * ticking screen and a quiet one, and the last probe keeps a guarded call-back in a static to call
 * it after its screen has gone.
 */
#include "app/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "content/date_utils.h"
#include "engine/engine.h"
#include "support/app_harness.h"

namespace wf {
namespace {

using test::AppHarness;

// What the probes saw; reset by each test.
struct Seen {
  // Starts at -1 so that a build that did not run cannot pass for one that found 0 listeners.
  int listenersAtBuild = -1;
  bool configurationAtBuild = false;
  engine::Size winSizeAtBuild;
  double builtAt = -1;
  // The first number of the screen's random sequence at build, and the wall clock then.
  std::uint32_t firstDraw = 0;
  double wallAtBuild = -1;
  int touches = 0;
  int backs = 0;
  std::vector<double> ticks;
  bool failBuild = false;
};
Seen seen;

template <class T>
struct Probe : ScreenOf<T> {
  static std::unique_ptr<engine::Scene> createScene() { return ScreenOf<T>::makeScene(); }
  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    ++seen.touches;
    return true;
  }
  void keyback() override { ++seen.backs; }
  void update(float) override { seen.ticks.push_back(this->engine().appTime()); }

 protected:
  bool build() override {
    seen.listenersAtBuild = static_cast<int>(this->getEventListeners().size());
    seen.configurationAtBuild = this->configuration != nullptr;
    seen.winSizeAtBuild = this->winSize;
    seen.builtAt = this->engine().appTime();
    seen.wallAtBuild = this->engine().wallTime();
    // Draws from a copy, so looking at the first number does not advance the screen's own
    // sequence.
    std::mt19937 copy = this->random();
    seen.firstDraw = static_cast<std::uint32_t>(copy());
    return !seen.failBuild;
  }
};

struct TickingScreen : Probe<TickingScreen> {
  static constexpr ScreenTraits kScreen{.name = "TickingScreen", .updateInterval = 1};
};

struct QuietScreen : Probe<QuietScreen> {
  static constexpr ScreenTraits kScreen{.name = "QuietScreen", .quiet = true};
};

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    seen = Seen{};
    ASSERT_TRUE(app.bootEngine());
    ASSERT_TRUE(app.loadCatalogue());
  }
  AppHarness app{{600, 960}};
};

TEST_F(ScreenTest, BuildRunsAfterTheSetUpAndBeforeTheListenersAndTheTick) {
  app.engine().director().runWithScene(TickingScreen::createScene());
  EXPECT_EQ(app.sceneName(), "TickingScreen");
  auto* screen = app.runningLayer<TickingScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(&screen->engine(), &app.engine());
  // The window and the catalogue are there when the screen builds; its listeners are not yet.
  EXPECT_TRUE(seen.configurationAtBuild);
  EXPECT_EQ(seen.winSizeAtBuild.width, 600);
  EXPECT_EQ(seen.winSizeAtBuild.height, 960);
  EXPECT_EQ(seen.listenersAtBuild, 0);
  EXPECT_EQ(screen->getEventListeners().size(), 2u);
  // Seeded from the clock (its seconds), not left on the generator's default seed.
  EXPECT_EQ(seen.firstDraw, std::mt19937(secondsSeed(seen.wallAtBuild))());
  EXPECT_NE(seen.firstDraw, std::mt19937()());

  app.tap(50, 50);
  app.back();
  // A key other than back, sent to show that it leaves the count of backs at 1.
  app.driver().key(engine::KeyCode::Return);
  EXPECT_EQ(seen.touches, 1);
  EXPECT_EQ(seen.backs, 1);

  // The tick comes at the screen's interval of app time from the build, not every frame.
  app.advance(3.5);
  // 3.5 s at an interval of 1 s gives ticks at 1, 2 and 3 s; the fourth would come at 4 s.
  ASSERT_EQ(seen.ticks.size(), 3u);
  for (std::size_t i = 0; i < seen.ticks.size(); ++i)
    EXPECT_NEAR(seen.ticks[i] - seen.builtAt, static_cast<double>(i + 1), 1e-3) << i;
}

TEST_F(ScreenTest, AQuietScreenNeitherSeedsNorListensNorTicks) {
  app.engine().director().runWithScene(QuietScreen::createScene());
  auto* screen = app.runningLayer<QuietScreen>();
  ASSERT_NE(screen, nullptr);
  // Unseeded, the screen's generator gives the same first number as a default-constructed one.
  EXPECT_EQ(seen.firstDraw, std::mt19937()());
  EXPECT_TRUE(screen->getEventListeners().empty());
  app.tap(50, 50);
  app.back();
  app.advance(2.5);
  EXPECT_EQ(seen.touches, 0);
  EXPECT_EQ(seen.backs, 0);
  EXPECT_TRUE(seen.ticks.empty());
}

TEST_F(ScreenTest, NoScreenWithoutAnEngineOrWhenItsBuildFails) {
  // A failed build gives no layer, yet createScene still gives a scene with the screen's name and
  // no children.
  seen.failBuild = true;
  EXPECT_EQ(TickingScreen::create(), nullptr);
  auto scene = TickingScreen::createScene();
  EXPECT_EQ(scene->getName(), "TickingScreen");
  EXPECT_TRUE(scene->getChildren().empty());

  seen.failBuild = false;
  engine::Engine::setCurrent(nullptr);
  EXPECT_EQ(TickingScreen::create(), nullptr);
  // Puts the engine back and creates again, which shows that the null before came from the missing
  // engine alone.
  engine::Engine::setCurrent(&app.engine());
  EXPECT_NE(TickingScreen::create(), nullptr);
}

// A guarded call-back kept past its screen: runs while the screen lives, does nothing after.
struct GuardingScreen : ScreenOf<GuardingScreen> {
  static constexpr ScreenTraits kScreen{.name = "GuardingScreen"};
  static inline std::function<void(int)> lateCallBack;
  static inline int received = 0;
  static std::unique_ptr<engine::Scene> createScene() { return makeScene(); }

 protected:
  bool build() override {
    // Adds 1000 when the window size is not readable through this, so a total of exactly 2 shows
    // both that the call ran and that it saw the screen's own state.
    lateCallBack = guarded([this](int n) { received += n + (winSize.width > 0 ? 0 : 1000); });
    return true;
  }
};

TEST_F(ScreenTest, GuardedCallBacksDoNothingOnceTheScreenHasGone) {
  GuardingScreen::received = 0;
  app.engine().director().runWithScene(GuardingScreen::createScene());
  GuardingScreen::lateCallBack(2);
  EXPECT_EQ(GuardingScreen::received, 2);
  app.show(QuietScreen::createScene());
  app.frames(3);
  ASSERT_EQ(app.sceneName(), "QuietScreen");
  GuardingScreen::lateCallBack(5);
  EXPECT_EQ(GuardingScreen::received, 2);
  // The static outlives the test, so it is emptied here rather than left holding the lambda.
  GuardingScreen::lateCallBack = nullptr;
}

}  // namespace
}  // namespace wf
