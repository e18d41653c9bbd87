/*
 * Writes a small resources folder to disk, starts a headless engine over it, and lets a test step
 * frames, post input and read back pixels and trace. Files come first, then bootEngine(), then
 * loadCatalogue(). Methods that go through engine_ or driver_ dereference them unchecked, so they
 * need a boot that returned true.
 */
#include "support/engine_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/image.h"
#include "engine/platform/renderer.h"
#include "engine/platform/window.h"
#include "support/json_line.h"

namespace wf::test {

FixtureResources::FixtureResources() {
  std::error_code ec;
  // A folder that can't be made raises nothing here, as the error code is dropped; for ui/ it
  // shows up when writePicture() fails its expectation.
  for (const char* sub : {"ui", "words", "sounds"})
    std::filesystem::create_directories(dir_.file(sub), ec);
  writeCatalogue("<key>loading</key><string>Loading</string><key>dict</key><dict/>");
  writePicture("menubg.png", 48, 80, {20, 60, 140, 255});
  writePicture("menu_title.png", 32, 16, {240, 200, 40, 255});
}

// The entries are spliced in as they are, so the caller escapes characters such as & and < and
// pairs each key with a value.
void FixtureResources::writeCatalogue(const std::string& dataEntries) {
  dir_.write("strings.plist",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\"><dict>"
             "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
             "<key>data</key><dict>" +
                 dataEntries + "</dict></dict></plist>\n");
}

void FixtureResources::writePicture(const std::string& name, int width, int height,
                                    engine::Color color) {
  engine::PixelImage image;
  image.width = width;
  image.height = height;
  // Four bytes per pixel: the 48 x 80 background becomes 15360 bytes.
  for (int i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
  EXPECT_TRUE(engine::writePng(image, dir_.file("ui/" + name))) << name;
}

// The path starts at the folder's root, so a picture's name needs its ui/ prefix here, unlike in
// writePicture().
void FixtureResources::writeGarbage(const std::string& relativePath) {
  dir_.write(relativePath, "this is not a picture");
}

EngineHarness::EngineHarness(engine::Size window) : window_(window) {}

EngineHarness::~EngineHarness() {
  driver_.reset();
  // Cleared only while it still points at this engine, so another harness's engine stays current.
  if (engine_ && engine::Engine::current() == engine_.get()) engine::Engine::setCurrent(nullptr);
  engine_.reset();
}

bool EngineHarness::bootEngine(engine::TransferLimits limits) {
  engine::EngineOptions options;
  options.headless = true;
  options.width = static_cast<int>(window_.width);
  options.height = static_cast<int>(window_.height);
  options.writablePath = writable_.path();
  options.tracePath = tracePath();
  options.wallClockAtLaunch = wallClockAtLaunch_;
  options.transferLimits = limits;
  std::string error;
  // The driver was built on the old engine, so on a repeated boot it goes before the assignment
  // below destroys that engine. After a failed boot both pointers are null.
  driver_.reset();
  engine_ = engine::Engine::create(options, error);
  if (!engine_) {
    ADD_FAILURE() << "engine did not start: " << error;
    return false;
  }
  engine::Engine::setCurrent(engine_.get());
  addSearchPaths(*engine_);
  driver_ = std::make_unique<engine::Driver>(*engine_);
  return true;
}

void EngineHarness::addSearchPaths(engine::Engine& engine) {
  engine.fileUtils().addSearchPath(resources_.path());
  engine.fileUtils().addSearchPath(resources_.path() + "ui/");
}

bool EngineHarness::loadCatalogue() {
  // The reason for a failure stays in this local; the caller learns only true or false.
  std::string error;
  return engine_->configuration().loadCatalogue(
      engine_->fileUtils().fullPathForFilename("strings.plist"), error);
}

std::optional<engine::PixelImage> EngineHarness::drawnFrame() {
  engine_->director().drawScene();
  return engine_->window().renderer().readPixels();
}

engine::Color EngineHarness::pixelAt(const engine::PixelImage& frame, engine::Vec2 at) {
  const engine::Size win = engine_->director().getWinSize();
  const int x = static_cast<int>(at.x / win.width * static_cast<float>(frame.width));
  // Window y runs up and picture rows run down. In a 480 x 800 frame of a 480 x 800 window, (240,
  // 600) reads column 240, row 799 - 600 = 199. A point on the top edge, y = 800, gives row -1 and
  // so the default colour.
  const int y =
      frame.height - 1 - static_cast<int>(at.y / win.height * static_cast<float>(frame.height));
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {};
  const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                  static_cast<std::size_t>(x)) *
                 4;
  return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2], frame.rgba[i + 3]};
}

void EngineHarness::frames(int n) {
  for (int i = 0; i < n; ++i) driver_->frame();
}

void EngineHarness::post(engine::InputEvent::Kind kind, engine::Vec2 position) {
  engine::InputEvent e;
  e.kind = kind;
  e.position = position;
  engine_->window().postEvent(e);
}

std::string EngineHarness::sceneName() const {
  return engine_->director().getRunningSceneName();
}

std::vector<std::string> EngineHarness::traceLines() const {
  std::ifstream in(tracePath());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Parses the whole trace file on each call, so events seen by an earlier call come back again.
std::vector<engine::ValueMap> EngineHarness::traceEvents(const std::string& ev, Fields with) const {
  std::vector<engine::ValueMap> out;
  for (engine::ValueMap& fields : parseJsonLines(readFileBytes(tracePath()))) {
    if (hasFields(fields, {{"ev", ev}}) && hasFields(fields, with))
      out.push_back(std::move(fields));
  }
  return out;
}

}  // namespace wf::test
