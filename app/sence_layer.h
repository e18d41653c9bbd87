#pragma once

#include <memory>
#include <new>
#include <string>

#include "engine/director/event_listener.h"
#include "engine/scene/scene.h"
#include "engine/storage/configuration.h"

namespace wf {

// What every screen layer shares: the window size and catalogue taken at init, the four touch
// members (began claims, the others do nothing), the back key acting on KeyCode::Back only,
// and the wiring of those to the director at the end of init.
class SenceLayer : public engine::Layer {
 public:
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch*, engine::Event*) {}
  virtual void onTouchEnded(engine::Touch*, engine::Event*) {}
  virtual void onTouchCancelled(engine::Touch*, engine::Event*) {}
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
  virtual void keyback() {}
  virtual void update(float) {}

 protected:
  // Initialises the base layer and takes the window size and the catalogue.
  bool initBase();
  // A non-swallowing touch listener and a keyboard listener, bound to this layer.
  void registerListeners();
  // Ticks update(float) every `interval` seconds of app time.
  void scheduleUpdate(float interval);
  void unscheduleUpdate();
  // Seeds the process-wide random generator with the current time in seconds.
  static void seedRandom();

  engine::Size winSize;
  engine::Configuration* configuration = nullptr;
};

// Allocates a screen layer without throwing and runs its init; nothing on failure.
template <class T>
std::unique_ptr<T> createSenceLayer() {
  std::unique_ptr<T> layer(new (std::nothrow) T());
  if (!layer || !layer->init()) return nullptr;
  return layer;
}

// A scene named after the screen class holding the layer (a scene without a layer when the
// layer could not be made).
template <class T>
std::unique_ptr<engine::Scene> createSenceScene(const char* className) {
  auto scene = engine::Scene::create();
  scene->setName(className);
  if (auto layer = T::create()) scene->addChild(std::move(layer));
  return scene;
}

// Switches to the scene at once, or through the 1.0 s fade used by most screen changes.
void switchSceneNow(std::unique_ptr<engine::Scene> scene);
void switchSceneFade(std::unique_ptr<engine::Scene> scene, float seconds = 1.0f);

}  // namespace wf
