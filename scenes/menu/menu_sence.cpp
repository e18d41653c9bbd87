#include "scenes/menu/menu_sence.h"

#include "engine/engine.h"

namespace wf {

int MenuSence::bookIndex = 1;

std::unique_ptr<engine::Scene> MenuSence::createScene(int bookIndex) {
  MenuSence::bookIndex = bookIndex;
  return createSenceScene<MenuSence>("MenuSence");
}

std::unique_ptr<MenuSence> MenuSence::create() {
  return createSenceLayer<MenuSence>();
}

bool MenuSence::init() {
  if (!initBase()) return false;
  seedRandom();
  registerListeners();
  return true;
}

void MenuSence::keyback() {
  if (engine::Engine* e = engine::Engine::current()) e->director().end();
}

}  // namespace wf
