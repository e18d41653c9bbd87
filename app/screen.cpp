/*
 * Carries a screen from setup to exit. init() gathers what a screen needs from the engine, hands
 * over to the derived class's build(), and then starts input and the timed ticks. While the screen
 * runs, a tick feeds the use meter, and the counted seconds go to the child's record from time to
 * time and on exit. The remaining members are thin forwards to the engine, and they rely on the
 * pointers init() has set.
 */
#include "app/screen.h"

#include "app/record_events.h"
#include "app/sounds.h"
#include "content/book_id.h"
#include "content/date_utils.h"
#include "content/review_schedule.h"
#include "engine/director/transition.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"

namespace wf {

namespace {
// Two separate keys, so unscheduleUpdate() stops a screen's own tick while the counting of use
// goes on.
constexpr const char* kUpdateKey = "update";
constexpr const char* kUseKey = "use";

// Function-local, so it exists before the first registration whatever the order of static
// initialisation; filled before main, read-only afterwards.
std::vector<RegisteredScreen>& screenList() {
  static std::vector<RegisteredScreen> screens;
  return screens;
}
}  // namespace

const std::vector<RegisteredScreen>& registeredScreens() {
  return screenList();
}

void resetRegisteredHandOvers() {
  for (const RegisteredScreen& screen : screenList()) screen.resetHandOver();
}

// Nothing checks for duplicates: ScreenOf<T> calls this from one static per class, which gives one
// entry each.
bool registerScreen(RegisteredScreen screen) {
  screenList().push_back(screen);
  return true;
}

bool Screen::init() {
  if (!engine::Layer::init()) return false;
  engine_ = engine::Engine::current();
  if (engine_ == nullptr) return false;
  winSize = engine_->director().getWinSize();
  setContentSize(winSize);
  configuration = &engine_->configuration();
  // What build() creates finds the pictures and fonts through this layer before the scene runs.
  setServices(&engine_->sceneServices());
  const ScreenTraits& traits = screenTraits();
  // The time of day in seconds, from the engine, so a run launched at a fixed time repeats.
  if (!traits.quiet) random_.seed(secondsSeed(engine_->wallTime()));
  // Runs before any listener or tick exists, so neither can reach a half-built screen. On false
  // nothing below starts, and create() returns null.
  if (!build()) return false;
  // A quiet screen loses only the seed and the listeners; its ticks below still start.
  if (!traits.quiet) registerListeners();
  if (traits.updateInterval > 0) {
    schedule([this](float dt) { update(dt); }, traits.updateInterval, kUpdateKey);
  }
  // Replaces the meter made with 0 in the header by one given the app time after build().
  use_ = UseMeter(engine_->appTime());
  if (traits.childUse) schedule([this](float dt) { countUse(dt); }, 1, kUseKey);
  return true;
}

void Screen::countUse(float dt) {
  UseMeter::Moment m;
  m.appTime = engine_->appTime();
  // The day comes from the wall clock, while the meter is timed by app time.
  m.day = localDayStart(static_cast<WallSeconds>(engine_->wallTime()), 0);
  m.focused = engine_->isWindowShown();
  m.lastInput = engine_->lastInputTime();
  m.playing = engine_->audio().isBackgroundMusicPlaying();
  // Headless runs are driven by scripts and tests: nobody is there to be idle.
  m.automatic = engine_->isHeadless();
  use_.tick(dt, m);
  if (use_.writeDue(m.appTime)) writeUse();
}

// Does nothing when init() failed before it had an engine, or when nothing was counted. The meter
// hands back seconds per day, and each day becomes its own record write.
void Screen::writeUse() {
  if (engine_ == nullptr || use_.empty()) return;
  for (const auto& [day, seconds] : use_.take(engine_->appTime())) {
    // Seconds that could not be stored are dropped rather than counted twice later.
    static_cast<void>(recordUse(*engine_, day, seconds));
  }
}

// Stores what was counted since the last periodic write. A screen that overrides this must call
// it, or those seconds are lost.
void Screen::onExit() {
  writeUse();
  engine::Layer::onExit();
}

bool Screen::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

void Screen::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key == engine::KeyCode::Back) keyback();
}

// The callbacks go through the virtual members, so a screen reacts by overriding them and
// registers nothing itself.
void Screen::registerListeners() {
  auto touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(false);
  touch->onTouchBegan = [this](engine::Touch* t, engine::Event* ev) { return onTouchBegan(t, ev); };
  touch->onTouchMoved = [this](engine::Touch* t, engine::Event* ev) { onTouchMoved(t, ev); };
  touch->onTouchEnded = [this](engine::Touch* t, engine::Event* ev) { onTouchEnded(t, ev); };
  touch->onTouchCancelled = [this](engine::Touch* t, engine::Event* ev) {
    onTouchCancelled(t, ev);
  };
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::KeyCode k, engine::Event* ev) { onKeyReleased(k, ev); };
  auto& dispatcher = engine_->director().getEventDispatcher();
  dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
  dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
}

engine::SettingsStore& Screen::settings() const {
  return engine_->settings();
}

void Screen::playClickSound() const {
  wf::playClickSound(*engine_);
}

void Screen::playEffect(const std::string& name) const {
  wf::playEffect(*engine_, name);
}

// Takes ownership of the scene. One from makeScene() has already run its init() and build() by
// now, while this screen was still showing.
void Screen::switchTo(std::unique_ptr<engine::Scene> scene) const {
  engine_->director().replaceScene(std::move(scene));
}

void Screen::fadeTo(std::unique_ptr<engine::Scene> scene, float seconds) const {
  engine_->director().replaceScene(engine::TransitionFade::create(seconds, std::move(scene)));
}

void Screen::backTo(std::unique_ptr<engine::Scene> parent) const {
  playClickSound();
  fadeTo(std::move(parent));
}

void Screen::unscheduleUpdate() {
  unschedule(kUpdateKey);
}

engine::WorkTicket Screen::beginWork() const {
  return engine_->queue().beginWork();
}

// Needs the catalogue from init(): usable from build() on, but not in a constructor, where the
// pointer is still null.
int Screen::getBookId(int bookIndex) const {
  return bookIdOf(*configuration, bookIndex).value;
}

std::string Screen::getBookName(int bookIndex) const {
  return bookNameOf(*configuration, bookIndex);
}

}  // namespace wf
