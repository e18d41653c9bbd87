/*
 * Gives derived layers a window size, a catalogue, input wiring and an update tick, and changes
 * scenes through two free functions. Nothing here runs by itself: a derived init() calls
 * initBase() first, then the other helpers it wants. No engine pointer is kept, so the functions
 * that need the engine look it up on each call.
 */
#include "app/sence_layer.h"

#include <cstdlib>

#include "content/date_utils.h"
#include "engine/director/transition.h"
#include "engine/engine.h"

namespace wf {

bool SenceLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

void SenceLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key == engine::KeyCode::Back) keyback();
}

// After a false return configuration is still null, so the derived init() must fail too;
// createSenceLayer() then discards the layer.
bool SenceLayer::initBase() {
  if (!engine::Layer::init()) return false;
  engine::Engine* e = engine::Engine::current();
  if (!e) return false;
  winSize = e->director().getWinSize();
  setContentSize(winSize);
  configuration = &e->configuration();
  return true;
}

// Without a current engine this returns silently and the layer gets no input.
void SenceLayer::registerListeners() {
  engine::Engine* e = engine::Engine::current();
  if (!e) return;
  auto touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(false);
  touch->onTouchBegan = [this](engine::Touch* t, engine::Event* ev) { return onTouchBegan(t, ev); };
  touch->onTouchMoved = [this](engine::Touch* t, engine::Event* ev) { onTouchMoved(t, ev); };
  touch->onTouchEnded = [this](engine::Touch* t, engine::Event* ev) { onTouchEnded(t, ev); };
  touch->onTouchCancelled = [this](engine::Touch* t, engine::Event* ev) {
    onTouchCancelled(t, ev);
  };
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::KeyCode k, engine::Event* ev) { onKeyReleased(k, ev); };
  auto& dispatcher = e->director().getEventDispatcher();
  dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
  dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
}

void SenceLayer::scheduleUpdate(float interval) {
  // unscheduleUpdate() finds the tick by this same key, so the two strings must stay equal.
  schedule([this](float dt) { update(dt); }, interval, "update");
}

void SenceLayer::unscheduleUpdate() {
  unschedule("update");
}

void SenceLayer::seedRandom() {
  std::srand(secondsSeed(DateUtils::getMillSecond()));
}

// With no current engine the scene is simply destroyed when this returns, as it was passed by
// value.
void switchSceneNow(std::unique_ptr<engine::Scene> scene) {
  if (engine::Engine* e = engine::Engine::current()) e->director().replaceScene(std::move(scene));
}

void switchSceneFade(std::unique_ptr<engine::Scene> scene, float seconds) {
  if (engine::Engine* e = engine::Engine::current()) {
    e->director().replaceScene(engine::TransitionFade::create(seconds, std::move(scene)));
  }
}

}  // namespace wf
