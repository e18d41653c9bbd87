#include "app/sounds.h"

#include "engine/engine.h"
#include "engine/media/audio_player.h"

namespace wf {

void playEffect(const std::string& name) {
  if (engine::Engine* e = engine::Engine::current())
    e->audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void playClickSound() {
  playEffect(kClickSound);
}

}  // namespace wf
