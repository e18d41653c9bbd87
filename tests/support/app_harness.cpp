/*
 * Adds the app's own start-up to the engine harness: boot() brings up the engine, whose boot calls
 * addSearchPaths here, and startApp() then runs the delegate on it.
 */
#include "support/app_harness.h"

#include <filesystem>

#include "app/app_delegate.h"
#include "content/interface_pictures.h"
#include "scenes/loading/loading_sence.h"
#include "support/content_fixture.h"

namespace wf::test {

void AppHarness::startApp() {
  AppDelegate app(engine(), LoadingSence::createScene);
  app.applicationDidFinishLaunching();
  // The delegate's life-cycle hooks must not outlive it; the engine's defaults do the same.
  engine().onEnterBackground = [e = &engine()] { e->director().stopAnimation(); };
  // Captures the engine, not the delegate, which is destroyed when startApp returns.
  engine().onEnterForeground = [e = &engine()] { e->director().startAnimation(); };
}

bool AppHarness::boot() {
  if (!bootEngine()) return false;
  startApp();
  return true;
}

void writeCatalogue(FixtureResources& resources, const engine::ValueMap& data) {
  resources.write("strings.plist", catalogueXml(data));
}

void writeEveryInterfacePicture(FixtureResources& resources) {
  for (const std::string& name : interfacePictureNames()) {
    // Keeps pictures a test has already written, whose sizes may matter to its taps.
    if (!std::filesystem::exists(resources.path() + "ui/" + name))
      resources.writePicture(name, 2, 2, {0, 0, 0, 0});
  }
}

void AppHarness::addSearchPaths(engine::Engine& engine) {
  addResourceSearchPaths(engine, resources().path().c_str());
}

}  // namespace wf::test
