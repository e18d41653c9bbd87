#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/driver.h"
#include "engine/base/geometry.h"
#include "engine/base/value.h"
#include "engine/engine.h"
#include "support/scratch_dir.h"

namespace wf::test {

// A tiny resources folder made by the test: a catalogue and a few pictures in the layout the
// app expects (strings.plist at the root, pictures in ui/).
class FixtureResources {
 public:
  FixtureResources();
  const std::string& path() const { return dir_.path(); }
  // Writes a catalogue whose "data" dictionary holds these XML entries.
  void writeCatalogue(const std::string& dataEntries);
  // Writes a catalogue whose "data" dictionary is this map.
  void writeCatalogue(const engine::ValueMap& data);
  // A solid picture in ui/.
  void writePicture(const std::string& name, int width, int height, engine::Color color);
  // A small transparent picture for every interface picture not written yet, so a run of the
  // whole program reports no missing picture of its own.
  void writeEveryInterfacePicture();
  // Bytes that are not a picture, under a picture's name.
  void writeGarbage(const std::string& relativePath);

 private:
  ScratchDir dir_;
};

// Boots the real app on the headless backend with a temporary writable root and drives it.
class AppHarness {
 public:
  explicit AppHarness(engine::Size window = {480, 800});
  ~AppHarness();

  FixtureResources& resources() { return resources_; }
  const std::string& writablePath() const { return writable_.path(); }
  std::string tracePath() const { return writable_.file("trace.jsonl"); }

  // The time of day the engine starts at (seconds since 1970), as --now gives it; before boot.
  void setWallClockAtLaunch(double seconds) { wallClockAtLaunch_ = seconds; }
  // Makes the engine (headless, trace to tracePath()) and sets it current; false on failure.
  // `limits` bounds its network transfers in real time.
  bool bootEngine(engine::TransferLimits limits = {});
  // Loads the fixture catalogue as the start-up sequence does (for tests that skip it).
  bool loadCatalogue();
  // The app's start-up sequence: catalogue, frame settings, the loading screen.
  void startApp();
  // Both of the above.
  bool boot();

  engine::Engine& engine() { return *engine_; }
  engine::Driver& driver() { return *driver_; }
  engine::SettingsStore& settings() { return engine_->settings(); }

  // Replaces the running scene at once, as a screen's instant switch does.
  void show(std::unique_ptr<engine::Scene> scene) {
    engine_->director().replaceScene(std::move(scene));
  }
  void frames(int n);
  void advance(double seconds) { driver_->wait(seconds); }
  void tap(double xPercent, double yPercent) { driver_->tap(xPercent, yPercent); }
  void back() { driver_->key(engine::KeyCode::Back); }
  bool untilScene(const std::string& name, double seconds = 10) {
    return driver_->untilScene(name, seconds);
  }
  std::string sceneName() const;
  // The first layer of the running scene, if it is a T.
  template <class T>
  T* runningLayer() const {
    engine::Scene* scene = engine_->director().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front().get());
  }

  std::vector<std::string> traceLines() const;
  // The lines of one kind of event, e.g. "scene".
  std::vector<std::string> traceEvents(const std::string& ev) const;

 private:
  engine::Size window_;
  std::optional<double> wallClockAtLaunch_;
  FixtureResources resources_;
  ScratchDir writable_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Driver> driver_;
};

// How many of the lines hold the text.
inline int countOf(const std::vector<std::string>& lines, const std::string& needle) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(needle) != std::string::npos;
  return n;
}

}  // namespace wf::test
