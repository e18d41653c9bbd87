#pragma once

// The base of every screen. A screen is its name, its hand-over statics, its build and its
// reactions; the base runs the build order, so no step can be forgotten or reordered.
//
//   // scenes/words/word_list_sence.h
//   class WordListSence : public ScreenOf<WordListSence> {
//    public:
//     static constexpr ScreenTraits kScreen{.name = "WordListSence", .updateInterval = 1};
//     struct HandOver {                         // hand-over statics, written by createScene,
//       int bookIndex = 1;                      // with their values at process start
//       int unitNo = 1;
//     };
//     static HandOver handOver;
//
//     static std::unique_ptr<engine::Scene> createScene(int bookIndex, int unitNo);
//     bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
//     void keyback() override;
//     void update(float dt) override;           // every 1 s, from kScreen
//
//    protected:
//     bool build() override;                    // everything the screen shows
//   };
//
//   // scenes/words/word_list_sence.cpp
//   std::unique_ptr<engine::Scene> WordListSence::createScene(int bookIndex, int unitNo) {
//     handOver.bookIndex = bookIndex;
//     handOver.unitNo = unitNo;
//     return makeScene();                       // named kScreen.name, holds create()'s layer
//   }
//
//   bool WordListSence::build() {
//     addPicture(*this, placement(), "wordlistbg.png", 50, 50, 1, -1);
//     engine().textureCache().addImageAsync("x.png", guarded([this](auto) { ... }));
//     return true;
//   }
//
//   void WordListSence::keyback() { backTo(BookMenuSence::createScene(handOver.bookIndex)); }
//
// What the base does, in this order, in init(): the base layer; the engine, the window size
// and the catalogue; the random seed; build(); the touch and key listeners; the update tick at
// kScreen.updateInterval (none when 0). `.quiet = true` (the loading screen) leaves out the seed
// and the listeners. create() and init() come from the base; a screen writes neither.
//
// What the base offers a screen:
//   engine()                 the engine (never null once built; no Engine::current() needed)
//   winSize, configuration   the window size and the catalogue, taken before build()
//   placement()              percentage positions and design scales for this window
//   settings()               the stored settings, read and written through content/setting_keys.h
//   playClickSound(), playEffect(name)
//   switchTo(scene), fadeTo(scene, seconds = 1), backTo(scene) (click sound, then the fade)
//   guarded(fn)              fn that does nothing once this screen has gone: for picture
//                            completions, recordings, downloads and HTTP answers
//   beginWork()              a ticket held while background work runs (see WorkTicket)
//   getBookId(i), getBookName(i)   the catalogue lookups for a shelf index
// The shared kit for screens is in app/: pictures.h, touch_hit.h, pulses.h, placement.h,
// list_rows.h.
//
// Every class derived from ScreenOf registers itself before main (registeredScreens()), so the
// test harness puts every hand-over back to `{}` before each test without a list to keep up.
// The app never does: a screen entered again sees the values of its last createScene.

#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/placement.h"
#include "content/use_meter.h"
#include "engine/base/liveness.h"
#include "engine/base/main_thread_queue.h"
#include "engine/director/event_listener.h"
#include "engine/scene/scene.h"

namespace wf::engine {
class Configuration;
class Engine;
class SettingsStore;
}  // namespace wf::engine

namespace wf {

// What a screen class declares about itself, next to its name.
struct ScreenTraits {
  // The scene's name, as scripts and the trace see it.
  const char* name = "";
  // Seconds of app time between update(float) ticks; 0 means the screen has no tick.
  float updateInterval = 0;
  // No random seed and no input listeners: keys and touches do nothing while it runs.
  bool quiet = false;
  // False for the screens behind the parent gate: their time is the parent's, not counted in
  // the "use" record of the child.
  bool childUse = true;
};

// A screen class as the test harness sees it.
struct RegisteredScreen {
  const char* name;  // kScreen.name
  // Assigns `{}` to the class's HandOver; does nothing for a screen without one.
  void (*resetHandOver)();
};

// Every screen class linked into the program, in no set order.
const std::vector<RegisteredScreen>& registeredScreens();
// Only for the test harness, before each test.
void resetRegisteredHandOvers();
// Called by ScreenOf<T> during static initialisation; the result only anchors the call.
bool registerScreen(RegisteredScreen screen);

class Screen : public engine::Layer {
 public:
  // The build order above; a screen puts its own part in build().
  bool init() final;

  virtual const ScreenTraits& screenTraits() const = 0;

  // The touch map; the base claims every touch and does nothing.
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch*, engine::Event*) {}
  virtual void onTouchEnded(engine::Touch*, engine::Event*) {}
  virtual void onTouchCancelled(engine::Touch*, engine::Event*) {}
  // Acts on the back key only, through keyback().
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
  virtual void keyback() {}
  virtual void update(float) {}
  // Leaving the screen writes the use it has counted.
  void onExit() override;

  engine::Engine& engine() const { return *engine_; }

 protected:
  // Everything the screen shows. False only when the screen cannot exist at all.
  virtual bool build() { return true; }

  Placement placement() const { return Placement(winSize); }
  engine::SettingsStore& settings() const;
  void playClickSound() const;
  void playEffect(const std::string& name) const;

  // Replaces the running scene at once, or through a black fade.
  void switchTo(std::unique_ptr<engine::Scene> scene) const;
  void fadeTo(std::unique_ptr<engine::Scene> scene, float seconds = 1.0f) const;
  // The usual back navigation: the click sound, then the 1 s fade to the parent.
  void backTo(std::unique_ptr<engine::Scene> parent) const;
  // Stops the tick of kScreen.updateInterval (screens whose back stops it).
  void unscheduleUpdate();

  template <class F>
  auto guarded(F fn) const {
    return alive_.guard(std::move(fn));
  }
  engine::WorkTicket beginWork() const;

  // The screen's random choices (question orders, gate questions): seeded at init from the time
  // of day in seconds, so a run launched at a fixed --now repeats; a quiet screen keeps the
  // generator's default seed. Draw through engine/base/random_order.h.
  std::mt19937& random() { return random_; }

  int getBookId(int bookIndex) const;
  std::string getBookName(int bookIndex) const;

  engine::Size winSize;
  engine::Configuration* configuration = nullptr;

 private:
  void registerListeners();
  // Counts a second of use (every screen, app time) and writes it every minute.
  void countUse(float dt);
  void writeUse();

  engine::Engine* engine_ = nullptr;
  UseMeter use_{0};
  std::mt19937 random_;
  engine::LivenessGuard alive_;
};

// The base a screen class names itself in: gives it create(), makeScene() and its traits.
template <class T>
class ScreenOf : public Screen {
 public:
  // Allocates without throwing and runs init(); nothing on failure.
  static std::unique_ptr<T> create() {
    static_cast<void>(registered_);
    std::unique_ptr<T> screen(new (std::nothrow) T());
    if (!screen || !screen->init()) return nullptr;
    return screen;
  }

  const ScreenTraits& screenTraits() const final { return T::kScreen; }

 protected:
  // A scene named kScreen.name holding a layer from create(); without a layer when that failed.
  static std::unique_ptr<engine::Scene> makeScene() {
    static_cast<void>(registered_);
    auto scene = engine::Scene::create();
    scene->setName(T::kScreen.name);
    if (auto layer = T::create()) scene->addChild(std::move(layer));
    return scene;
  }

 private:
  static void resetHandOver() {
    if constexpr (requires { T::handOver; }) T::handOver = {};
  }
  // Naming it in create() and makeScene() instantiates it, so every screen that can be built
  // is in the list.
  inline static const bool registered_ = registerScreen({T::kScreen.name, &resetHandOver});
};

}  // namespace wf
