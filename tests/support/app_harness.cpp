#include "support/app_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app_delegate.h"
#include "content/interface_pictures.h"
#include "engine/platform/image.h"
#include "support/content_fixture.h"

namespace wf::test {

FixtureResources::FixtureResources() {
  std::error_code ec;
  for (const char* sub : {"ui", "words", "sounds"})
    std::filesystem::create_directories(dir_.file(sub), ec);
  writeCatalogue("<key>loading</key><string>Loading</string><key>dict</key><dict/>");
  writePicture("menubg.png", 48, 80, {20, 60, 140, 255});
  writePicture("menu_title.png", 32, 16, {240, 200, 40, 255});
}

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

void FixtureResources::writeCatalogue(const engine::ValueMap& data) {
  dir_.write("strings.plist", catalogueXml(data));
}

void FixtureResources::writePicture(const std::string& name, int width, int height,
                                    engine::Color color) {
  engine::PixelImage image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
  EXPECT_TRUE(engine::writePng(image, dir_.file("ui/" + name))) << name;
}

void FixtureResources::writeEveryInterfacePicture() {
  for (const std::string& name : interfacePictureNames()) {
    if (!std::filesystem::exists(dir_.file("ui/" + name))) writePicture(name, 2, 2, {0, 0, 0, 0});
  }
}

void FixtureResources::writeGarbage(const std::string& relativePath) {
  dir_.write(relativePath, "this is not a picture");
}

AppHarness::AppHarness(engine::Size window) : window_(window) {}

AppHarness::~AppHarness() {
  driver_.reset();
  if (engine_ && engine::Engine::current() == engine_.get()) engine::Engine::setCurrent(nullptr);
  engine_.reset();
}

bool AppHarness::bootEngine(engine::TransferLimits limits) {
  engine::EngineOptions options;
  options.headless = true;
  options.width = static_cast<int>(window_.width);
  options.height = static_cast<int>(window_.height);
  options.writablePath = writable_.path();
  options.tracePath = tracePath();
  options.wallClockAtLaunch = wallClockAtLaunch_;
  options.transferLimits = limits;
  std::string error;
  engine_ = engine::Engine::create(options, error);
  if (!engine_) {
    ADD_FAILURE() << "engine did not start: " << error;
    return false;
  }
  engine::Engine::setCurrent(engine_.get());
  addResourceSearchPaths(*engine_, resources_.path().c_str());
  driver_ = std::make_unique<engine::Driver>(*engine_);
  return true;
}

bool AppHarness::loadCatalogue() {
  std::string error;
  return engine_->configuration().loadCatalogue(
      engine_->fileUtils().fullPathForFilename("strings.plist"), error);
}

void AppHarness::startApp() {
  AppDelegate app(*engine_);
  app.applicationDidFinishLaunching();
  // The delegate's life-cycle hooks must not outlive it; the engine's defaults do the same.
  engine_->onEnterBackground = [e = engine_.get()] { e->director().stopAnimation(); };
  engine_->onEnterForeground = [e = engine_.get()] { e->director().startAnimation(); };
}

bool AppHarness::boot() {
  if (!bootEngine()) return false;
  startApp();
  return true;
}

void AppHarness::frames(int n) {
  for (int i = 0; i < n; ++i) driver_->frame();
}

std::string AppHarness::sceneName() const {
  return engine_->director().getRunningSceneName();
}

std::vector<std::string> AppHarness::traceLines() const {
  std::ifstream in(tracePath());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> AppHarness::traceEvents(const std::string& ev) const {
  std::vector<std::string> out;
  std::string needle = "\"ev\":\"" + ev + "\"";
  for (const std::string& line : traceLines()) {
    if (line.find(needle) != std::string::npos) out.push_back(line);
  }
  return out;
}

}  // namespace wf::test
