/*
 * Queues the interface pictures for background loading and counts their completions, showing the
 * progress as a percentage. build sets both counters and then makes the requests; each completion
 * ends in loadingCallBack, and the one that brings loadedNum up to totalNum opens the main menu
 * with the stored book number.
 */
#include "scenes/loading/loading_sence.h"

#include <cstdio>

#include "app/placement.h"
#include "app/sounds.h"
#include "content/interface_pictures.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "scenes/menu/menu_sence.h"

namespace wf {

namespace {

// Every request must complete for the menu to come: this is the number of requests made.
constexpr int kTotalRequests = 136;

}  // namespace

int LoadingSence::objNum = 8;

std::unique_ptr<engine::Scene> LoadingSence::createScene() {
  return makeScene();
}

bool LoadingSence::build() {
  const Placement placement = this->placement();

  auto background =
      engine::Sprite::createWithTexture(engine().textureCache().addImage("menubg.png"));
  placement.place(background.get(), 50, 50, 1);
  addChild(std::move(background), -1);

  auto caption =
      engine::Label::createWithSystemFont(configuration->getString("loading"), "Arial", 30);
  placement.place(caption.get(), 50, 55, 1);
  captionLabel = addChild(std::move(caption));

  auto percent = engine::Label::createWithSystemFont("0%", "Arial", 30);
  placement.place(percent.get(), 50, 48, 1);
  percentLabel = addChild(std::move(percent));

  totalNum = kTotalRequests;
  loadedNum = 0;

  // The list must hold exactly kTotalRequests names. With one fewer the menu would never come;
  // with one more it would open while a picture was still pending.
  for (const std::string& name : loadingPictureNames()) requestPicture(name);

  engine().audio().preloadEffect(kClickSound);
  return true;
}

void LoadingSence::requestPicture(const std::string& name) {
  engine().textureCache().addImageAsync(
      name, guarded([this](std::shared_ptr<engine::Texture> t) { loadingCallBack(std::move(t)); }));
}

void LoadingSence::loadingCallBack(std::shared_ptr<engine::Texture>) {
  loadedNum = loadedNum + 1;
  // The cast drops the fraction: 68 of 136 gives 50, and 135 of 136 gives 99, so 100 appears only
  // with the last picture.
  int percent =
      static_cast<int>(static_cast<float>(loadedNum) / static_cast<float>(totalNum) * 100);
  std::snprintf(textBuf, sizeof textBuf, "%d%%", percent);
  if (percentLabel) percentLabel->setString(textBuf);
  if (loadedNum == totalNum) {
    switchTo(MenuSence::createScene(loadSetting(settings(), currentBookNoSetting())));
  }
}

}  // namespace wf
