#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/driver.h"
#include "engine/base/geometry.h"
#include "engine/base/value.h"
#include "engine/engine.h"
#include "engine/net/transfer_limits.h"
#include "engine/platform/image.h"
#include "support/json_line.h"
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
  // A solid picture in ui/.
  void writePicture(const std::string& name, int width, int height, engine::Color color);
  // Bytes that are not a picture, under a picture's name.
  void writeGarbage(const std::string& relativePath);
  // Any file in the folder; gives its path.
  std::string write(const std::string& relativePath, const std::string& bytes) {
    return dir_.write(relativePath, bytes);
  }

 private:
  ScratchDir dir_;
};

// A headless engine with a temporary writable root and a trace, set current while it lives,
// driven frame by frame. Knows nothing of the app.
class EngineHarness {
 public:
  explicit EngineHarness(engine::Size window = {480, 800});
  virtual ~EngineHarness();
  EngineHarness(const EngineHarness&) = delete;
  EngineHarness& operator=(const EngineHarness&) = delete;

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
  // Queues one touch or key event for the next frame.
  void post(engine::InputEvent::Kind kind, engine::Vec2 position);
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

  using Fields = std::initializer_list<std::pair<std::string, engine::Value>>;
  std::vector<std::string> traceLines() const;
  // The trace's events of one kind ("scene", "replace", ...), each line parsed into its fields;
  // only those that hold all of `with`.
  std::vector<engine::ValueMap> traceEvents(const std::string& ev, Fields with = {}) const;
  std::size_t countEvents(const std::string& ev, Fields with = {}) const {
    return traceEvents(ev, with).size();
  }

  // The running scene drawn now, as a screenshot shows it (rows top to bottom).
  std::optional<engine::PixelImage> drawnFrame();
  // The colour of the frame at a point in window units (y up, as nodes are placed).
  engine::Color pixelAt(const engine::PixelImage& frame, engine::Vec2 at);

 protected:
  // Where bare resource names are looked up: the fixture's root and its ui/ folder.
  virtual void addSearchPaths(engine::Engine& engine);

 private:
  engine::Size window_;
  std::optional<double> wallClockAtLaunch_;
  FixtureResources resources_;
  ScratchDir writable_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Driver> driver_;
};

}  // namespace wf::test
