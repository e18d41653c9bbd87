#include "scenes/loading/loading_sence.h"

#include <cstdio>

#include "app/layout.h"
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
  return createSenceScene<LoadingSence>("LoadingSence");
}

std::unique_ptr<LoadingSence> LoadingSence::create() {
  return createSenceLayer<LoadingSence>();
}

bool LoadingSence::init() {
  if (!initBase()) return false;
  engine::Engine* e = engine::Engine::current();
  Layout layout(winSize);

  auto background = engine::Sprite::createWithTexture(e->textureCache().addImage("menubg.png"));
  layout.place(background.get(), 50, 50, 1);
  addChild(std::move(background), -1);

  auto caption =
      engine::Label::createWithSystemFont(configuration->getString("loading"), "Arial", 30);
  layout.place(caption.get(), 50, 55, 1);
  captionLabel = addChild(std::move(caption));

  auto percent = engine::Label::createWithSystemFont("0%", "Arial", 30);
  layout.place(percent.get(), 50, 48, 1);
  percentLabel = addChild(std::move(percent));

  totalNum = kTotalRequests;
  loadedNum = 0;

  for (const std::string& name : loadingPictureNames()) requestPicture(name);

  e->audio().preloadEffect(kClickSound);
  return true;
}

void LoadingSence::requestPicture(const std::string& name) {
  std::weak_ptr<int> alive = alive_;
  engine::Engine::current()->textureCache().addImageAsync(
      name, [this, alive](std::shared_ptr<engine::Texture> t) {
        if (alive.expired()) return;
        loadingCallBack(std::move(t));
      });
}

void LoadingSence::loadingCallBack(std::shared_ptr<engine::Texture>) {
  loadedNum = loadedNum + 1;
  int percent =
      static_cast<int>(static_cast<float>(loadedNum) / static_cast<float>(totalNum) * 100);
  std::snprintf(textBuf, sizeof textBuf, "%d%%", percent);
  if (percentLabel) percentLabel->setString(textBuf);
  if (loadedNum == totalNum) {
    int bookNo =
        engine::Engine::current()->settings().getInt(kCurrentBookNoKey, kCurrentBookNoDefault);
    switchSceneNow(MenuSence::createScene(bookNo));
  }
}

}  // namespace wf
