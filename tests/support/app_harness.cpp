#include "support/app_harness.h"

#include "app/app_delegate.h"

namespace wf::test {

void AppHarness::startApp() {
  AppDelegate app(engine());
  app.applicationDidFinishLaunching();
  // The delegate's life-cycle hooks must not outlive it; the engine's defaults do the same.
  engine().onEnterBackground = [e = &engine()] { e->director().stopAnimation(); };
  engine().onEnterForeground = [e = &engine()] { e->director().startAnimation(); };
}

bool AppHarness::boot() {
  if (!bootEngine()) return false;
  startApp();
  return true;
}

void AppHarness::addSearchPaths(engine::Engine& engine) {
  addResourceSearchPaths(engine, resources().path().c_str());
}

}  // namespace wf::test
