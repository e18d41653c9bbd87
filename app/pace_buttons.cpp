/*
 * Shows and changes the speed and repeat settings through picture buttons. The buttons hold no
 * state of their own: the stored setting decides the picture when one is built, and each tap reads
 * it again to work out the next value. A tap stores first and swaps the picture only after that
 * succeeded, so picture and setting stay in step.
 */
#include "app/pace_buttons.h"

#include <string>

#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "content/play_pace.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/sprite.h"

namespace wf {

namespace {

constexpr float kPaceButtonScale = 0.5f;

engine::Sprite* addNamed(engine::Node& layer, const Placement& placement, const std::string& name,
                         float px, float py) {
  return addPicture(layer, placement, name.c_str(), px, py, kPaceButtonScale);
}

// A null button is ignored, and a picture that cannot be loaded leaves the old one showing.
void showPicture(engine::Engine& engine, engine::Sprite* button, const std::string& name) {
  if (button == nullptr) return;
  if (auto texture = engine.textureCache().addImage(name)) button->setTexture(std::move(texture));
}

// The stored number passes through playSpeedPercentOf before use, so the picture, the next step
// and the playing speed all start from the same percentage.
int storedSpeedPercent(engine::Engine& engine) {
  return playSpeedPercentOf(loadSetting(engine.settings(), playSpeedPercentSetting()));
}

}  // namespace

float recordingSpeed(engine::Engine& engine) {
  return playSpeedOf(storedSpeedPercent(engine));
}

int wordRepeatTimes(engine::Engine& engine) {
  return wordRepeatTimesOf(loadSetting(engine.settings(), wordRepeatTimesSetting()));
}

engine::Sprite* addSpeedButton(engine::Engine& engine, engine::Node& layer,
                               const Placement& placement, float px, float py) {
  return addNamed(layer, placement, speedButtonPicture(storedSpeedPercent(engine)), px, py);
}

void cycleSpeedButton(engine::Engine& engine, engine::Sprite* button) {
  playClickSound(engine);
  // With 75 stored, the next value is 125, and its picture replaces the one for 75.
  const int next = nextPlaySpeedPercent(storedSpeedPercent(engine));
  // The button shows what the recordings will use: the stored value, unchanged when the
  // store refused the new one.
  if (!storeSetting(engine.settings(), playSpeedPercentSetting(), next)) return;
  showPicture(engine, button, speedButtonPicture(next));
}

engine::Sprite* addRepeatButton(engine::Engine& engine, engine::Node& layer,
                                const Placement& placement, float px, float py) {
  return addNamed(layer, placement, repeatButtonPicture(wordRepeatTimes(engine)), px, py);
}

void cycleRepeatButton(engine::Engine& engine, engine::Sprite* button) {
  playClickSound(engine);
  const int next = nextWordRepeatTimes(wordRepeatTimes(engine));
  // As with the speed, a refused store keeps the old picture; the click has been played by then.
  if (!storeSetting(engine.settings(), wordRepeatTimesSetting(), next)) return;
  showPicture(engine, button, repeatButtonPicture(next));
}

}  // namespace wf
