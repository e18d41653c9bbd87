#include "library/download_dialog.h"

#include <cstdio>
#include <initializer_list>

#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/ui/button.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr const char* kShade = "blackbg.png";

template <class T>
T* addHidden(engine::Node& layer, std::unique_ptr<T> node, int z) {
  node->setVisible(false);
  return layer.addChild(std::move(node), z);
}

engine::Label* addLabel(engine::Node& layer, const Placement& layout, const std::string& text,
                        float fontSize, float px, float py, float s, int z) {
  auto label = engine::Label::createWithSystemFont(text, kFont, fontSize);
  layout.place(label.get(), px, py, s);
  return addHidden(layer, std::move(label), z);
}

engine::Button* addButton(engine::Node& layer, const Placement& layout, const char* stem, int tag,
                          float px,
                          const std::function<void(engine::Widget*, engine::TouchEventType)>& cb) {
  std::string base = std::string("menu_down_dialog_") + stem;
  auto button = engine::Button::create(layer.findServices(), base + ".png", base + "_light.png",
                                       base + "_disable.png");
  layout.place(button.get(), px, 24, 0.6f);
  button->setTag(tag);
  button->addTouchEventListener(cb);
  return addHidden(layer, std::move(button), DownloadDialog::kDialogZOrder);
}

}  // namespace

void DownloadDialog::initDownDialog(
    engine::Engine& engine, engine::Node& layer, const Placement& layout,
    const engine::Configuration& catalogue, const std::string& bookName,
    std::function<void(engine::Widget*, engine::TouchEventType)> onButton) {
  engine_ = &engine;
  const int z = kDialogZOrder;
  dialogShade = addHiddenPicture(layer, layout, kShade, 50, 50, 1, 1, z);
  dialogPicture = addHiddenPicture(layer, layout, "menu_down_dialog.png", 50, 35, 0.9f, 0.9f, z);
  dialogBookName = addLabel(layer, layout, bookName, 60, 50, 45, 0.5f, z);
  dialogQuestion =
      addLabel(layer, layout, catalogue.getString("book_need_down"), 60, 50, 35, 0.5f, z);
  downloadBtn = addButton(layer, layout, "btn1", kDownloadTag, 30, onButton);
  cancelDownloadBtn = addButton(layer, layout, "btn2", kCancelTag, 72, onButton);
  percentLabel = addLabel(layer, layout, "0%", 40, 50, 37, 0.5f, z);

  progressFrame = addHiddenPicture(layer, layout, "down_progessbg.png", 50, 34, 0.7f, 0.6f, z);
  auto bar = engine::ProgressTimer::create(
      engine::Sprite::create(&engine.sceneServices(), "down_progess.png"));
  bar->setType(engine::ProgressTimer::Type::Bar);
  bar->setPercentage(0);
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPosition(progressFrame->getPosition());
  bar->setScale(layout.scaleX(0.7f), layout.scaleY(0.6f));
  progressBar = addHidden(layer, std::move(bar), z);
  isDialogShown = false;
}

void DownloadDialog::initMsg(engine::Engine& engine, engine::Node& layer, const Placement& layout) {
  engine_ = &engine;
  const int z = kMsgZOrder;
  engine::TextureCache& cache = engine.textureCache();
  successTexture = cache.addImage("msg_tishi_success.png");
  errorTexture = cache.addImage("msg_tishi_error.png");
  msgShade = addHiddenPicture(layer, layout, kShade, 50, 50, 1, 1, z);
  auto icon = engine::Sprite::createWithTexture(successTexture);
  layout.place(icon.get(), 50, 45);
  msgIcon = addHidden(layer, std::move(icon), z);
  msgBookName = addLabel(layer, layout, "Book Name", 60, 50, 58, 0.5f, z);
  msgTitle = addLabel(layer, layout, "Title", 60, 50, 54, 0.5f, z);
  auto content =
      engine::Label::createWithSystemFont("This is a test Content", kFont, 20, {320, 120},
                                          engine::TextHAlign::Center, engine::TextVAlign::Center);
  layout.place(content.get(), 50, 44);
  msgContent = addHidden(layer, std::move(content), z);
  for (engine::Label* l : {msgBookName, msgTitle, msgContent}) l->setTextColor(engine::kWhite);
  isMsgShown = false;
}

void DownloadDialog::showDownDialog() {
  setAllVisible(
      {dialogShade, dialogPicture, dialogBookName, dialogQuestion, downloadBtn, cancelDownloadBtn},
      true);
  isDialogShown = true;
}

void DownloadDialog::closeDownDialog() {
  setAllVisible(
      {dialogShade, dialogPicture, dialogBookName, dialogQuestion, downloadBtn, cancelDownloadBtn},
      false);
  isDialogShown = false;
}

void DownloadDialog::showDownDialogMsg() {
  setAllVisible({dialogQuestion}, true);
}

void DownloadDialog::hideDownDialogMsg() {
  setAllVisible({dialogQuestion}, false);
}

void DownloadDialog::showDownDialogPercentUI() {
  setAllVisible({percentLabel, progressFrame, progressBar}, true);
}

void DownloadDialog::hideDownDialogPercentUI() {
  setAllVisible({percentLabel, progressFrame, progressBar}, false);
}

void DownloadDialog::disableDownDialogBtn() {
  for (engine::Button* b : {downloadBtn, cancelDownloadBtn}) {
    if (b) b->setEnabled(false);
  }
}

void DownloadDialog::ableDownDialogBtn() {
  for (engine::Button* b : {downloadBtn, cancelDownloadBtn}) {
    if (b) b->setEnabled(true);
  }
}

void DownloadDialog::updatePercentUI(const std::string& caption, float percent) {
  if (!percentLabel || !progressBar) return;
  char text[512];
  if (percent < 0) {
    std::snprintf(text, sizeof text, "%s", caption.c_str());
  } else {
    if (percent > 100) percent = 100;
    progressBar->setPercentage(percent);
    std::snprintf(text, sizeof text, "%s %.1f%%", caption.c_str(), percent);
  }
  percentLabel->setString(text);
  if (onPercentText) onPercentText(text);
}

void DownloadDialog::showMsg(const std::string& bookName, bool success, const std::string& title,
                             const std::string& body) {
  isMsgShown = true;
  setAllVisible({msgShade}, true);
  playEffect(*engine_, success ? kRightSound : kWrongSound);
  if (msgIcon) {
    msgIcon->setTexture(success ? successTexture : errorTexture);
    msgIcon->setVisible(true);
  }
  if (msgBookName) msgBookName->setString(bookName);
  if (msgTitle) msgTitle->setString(title);
  if (msgContent) msgContent->setString(body);
  setAllVisible({msgBookName, msgTitle, msgContent}, true);
}

void DownloadDialog::closeMsg() {
  setAllVisible({msgShade, msgIcon, msgBookName, msgTitle, msgContent}, false);
  isMsgShown = false;
}

bool DownloadDialog::onMsgTouch(engine::Vec2 point) {
  if (!isMsgShown) return false;
  if (isTouchHit(msgIcon, point)) {
    playClickSound(*engine_);
    closeMsg();
  } else {
    playEffect(*engine_, kWrongSound);
  }
  return true;
}

}  // namespace wf
