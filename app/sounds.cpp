#include "app/sounds.h"

#include "engine/engine.h"
#include "engine/media/audio_player.h"

namespace wf {

void playEffect(engine::Engine& engine, const std::string& name) {
  engine.audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void playClickSound(engine::Engine& engine) {
  playEffect(engine, kClickSound);
}

}  // namespace wf
