#pragma once

#include "support/engine_harness.h"

namespace wf::test {

// Boots the real app on the headless backend with a temporary writable root and drives it.
class AppHarness : public EngineHarness {
 public:
  using EngineHarness::EngineHarness;

  // The app's start-up sequence: catalogue, frame settings, the loading screen.
  void startApp();
  // bootEngine(), then startApp().
  bool boot();

 protected:
  // The app's own resource folders.
  void addSearchPaths(engine::Engine& engine) override;
};

// A catalogue file whose "data" dictionary is this map.
void writeCatalogue(FixtureResources& resources, const engine::ValueMap& data);
// A small transparent picture for every interface picture not written yet, so a run of the
// whole program reports no missing picture of its own.
void writeEveryInterfacePicture(FixtureResources& resources);

}  // namespace wf::test
