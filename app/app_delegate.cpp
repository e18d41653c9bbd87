#include "app/app_delegate.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/record_events.h"
#include "engine/engine.h"
#include "engine/net/outbox.h"

namespace wf {

namespace {
constexpr const char* kCatalogueFile = "strings.plist";
}  // namespace

AppDelegate::AppDelegate(engine::Engine& engine, FirstScreen firstScreen)
    : engine_(engine), firstScreen_(std::move(firstScreen)) {
  engine_.onEnterBackground = [this] { applicationDidEnterBackground(); };
  engine_.onEnterForeground = [this] { applicationWillEnterForeground(); };
}

bool AppDelegate::applicationDidFinishLaunching() {
  std::string path = engine_.fileUtils().fullPathForFilename(kCatalogueFile);
  std::string error;
  if (!engine_.configuration().loadCatalogue(path, error)) {
    // The screens run on with every key reading as 0 or empty; the reason must not be lost.
    std::fprintf(stderr, "wordfinch: unusable catalogue: %s\n", error.c_str());
    engine_.configuration().clear();
  }
  migrateRecord(engine_);
  // Form posts a former run could not deliver go out again, oldest first.
  engine_.outbox().flush();
  engine::Director& director = engine_.director();
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 30);
  director.runWithScene(firstScreen_());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine_.director().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
  engine_.director().startAnimation();
}

void addResourceSearchPaths(engine::Engine& engine, const char* resourcesRoot) {
  std::string root = resourcesRoot;
  if (root.empty()) return;
  if (root.back() != '/') root += '/';
  engine.fileUtils().addSearchPath(root);
  for (const char* sub : {"ui/", "words/", "sounds/"}) engine.fileUtils().addSearchPath(root + sub);
}

}  // namespace wf
