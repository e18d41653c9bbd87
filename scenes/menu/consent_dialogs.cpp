#include "scenes/menu/consent_dialogs.h"

#include <initializer_list>
#include <memory>

#include "app/layout.h"
#include "app/sounds.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "scenes/menu/touch_hit.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr engine::Color kLinkBlue{0, 0, 255, 255};

void setAllVisible(std::initializer_list<engine::Node*> nodes, bool visible) {
  for (engine::Node* n : nodes) {
    if (n) n->setVisible(visible);
  }
}

template <class T>
T* addHidden(engine::Node& layer, std::unique_ptr<T> node) {
  node->setVisible(false);
  return layer.addChild(std::move(node), ConsentDialogs::kZOrder);
}

engine::Sprite* addPicture(engine::Node& layer, const Layout& layout, const char* name, float px,
                           float py, float sx, float sy) {
  auto sprite = engine::Sprite::create(name);
  sprite->setPosition(layout.at(px, py));
  sprite->setScale(layout.scaleX(sx), layout.scaleY(sy));
  return addHidden(layer, std::move(sprite));
}

engine::Label* addLabel(engine::Node& layer, const Layout& layout,
                        const engine::Configuration& catalogue, const char* key, float fontSize,
                        float px, float py, engine::Color color, engine::Size box = {}) {
  auto label =
      engine::Label::createWithSystemFont(catalogue.getString(key), kFont, fontSize, box,
                                          engine::TextHAlign::Left, engine::TextVAlign::Top);
  label->setTextColor(color);
  layout.place(label.get(), px, py, 0.5f);
  return addHidden(layer, std::move(label));
}

void openPage(const char* path) {
  if (engine::Engine* e = engine::Engine::current())
    e->urlOpener().open(policyPageUrl(e->contentUrl(), path));
}

}  // namespace

std::string policyPageUrl(const std::string& contentUrl, const char* path) {
  std::string base = contentUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

void callAndroid(bool agreed) {
  if (engine::Engine* e = engine::Engine::current())
    e->host().call("isUserAgreeYszc", agreed ? 1 : 0);
}

void ConsentDialogs::build(engine::Node& layer, const Layout& layout,
                           const engine::Configuration& catalogue) {
  const engine::Color black = engine::kBlack;
  firstShade = addPicture(layer, layout, "yszc_blackbg.png", 50, 50, 1, 1);
  firstPanel = addPicture(layer, layout, "yszc_bg.png", 50, 40, 0.75f, 0.4f);
  firstTitle = addLabel(layer, layout, catalogue, "yszc_yyxy_title", 60, 50, 55, black);
  firstContent =
      addLabel(layer, layout, catalogue, "yszc_yyxy_content", 38, 51, 33, black, {690, 500});
  linkLead = addLabel(layer, layout, catalogue, "yszc_yyxy_dianjichakan", 38, 25, 31, black);
  privacyLink = addLabel(layer, layout, catalogue, "yszc_title", 38, 44, 31, kLinkBlue);
  linkJoin = addLabel(layer, layout, catalogue, "yszc_yyxy_ji", 38, 56, 31, black);
  agreementLink = addLabel(layer, layout, catalogue, "yhxy_title", 38, 68, 31, kLinkBlue);
  firstCancelBtn = addPicture(layer, layout, "yszc_btn_cancel.png", 32, 22, 0.5f, 0.5f);
  firstOkBtn = addPicture(layer, layout, "yszc_btn_ok.png", 68, 22, 0.5f, 0.5f);

  secondShade = addPicture(layer, layout, "yszc_blackbg.png", 50, 50, 1, 1);
  secondPanel = addPicture(layer, layout, "yszc_bg.png", 50, 40, 0.75f, 0.25f);
  secondTitle = addLabel(layer, layout, catalogue, "second_yszc_yhxy_title", 60, 50, 48, black);
  secondContent =
      addLabel(layer, layout, catalogue, "second_yszc_yyxy_content", 38, 51, 36, black, {690, 200});
  secondExitBtn = addPicture(layer, layout, "yszc_btn_second_exit.png", 32, 31, 0.5f, 0.5f);
  secondOkBtn = addPicture(layer, layout, "yszc_btn_second_ok.png", 68, 31, 0.5f, 0.5f);
  firstShown = secondShown = false;
}

void ConsentDialogs::setFirstVisible(bool visible) {
  setAllVisible({firstShade, firstPanel, firstTitle, firstContent, linkLead, privacyLink, linkJoin,
                 agreementLink, firstCancelBtn, firstOkBtn},
                visible);
}

void ConsentDialogs::setSecondVisible(bool visible) {
  setAllVisible({secondShade, secondPanel, secondTitle, secondContent, secondExitBtn, secondOkBtn},
                visible);
}

void ConsentDialogs::showFirstStartYszcAndYhxy() {
  firstShown = true;
  setFirstVisible(true);
}

void ConsentDialogs::hideFirstStartYszcAndYhxy() {
  firstShown = false;
  setFirstVisible(false);
}

void ConsentDialogs::showSecondStartYszcAndYhxy() {
  secondShown = true;
  setSecondVisible(true);
}

void ConsentDialogs::hideSecondStartYszcAndYhxy() {
  secondShown = false;
  setSecondVisible(false);
}

bool ConsentDialogs::onTouch(engine::Vec2 point) {
  if (firstShown) return onFirstTouch(point);
  if (secondShown) return onSecondTouch(point);
  return false;
}

bool ConsentDialogs::onFirstTouch(engine::Vec2 point) {
  if (isTouchHit(firstOkBtn, point)) {
    playClickSound();
    hideFirstStartYszcAndYhxy();
    callAndroid(true);
  } else if (isTouchHit(firstCancelBtn, point)) {
    playClickSound();
    hideFirstStartYszcAndYhxy();
    showSecondStartYszcAndYhxy();
  } else if (isTouchHit(privacyLink, point)) {
    playClickSound();
    openPage(kPrivacyPolicyPath);
  } else if (isTouchHit(agreementLink, point)) {
    playClickSound();
    openPage(kUserAgreementPath);
  }
  return true;
}

bool ConsentDialogs::onSecondTouch(engine::Vec2 point) {
  if (isTouchHit(secondOkBtn, point)) {
    playClickSound();
    hideSecondStartYszcAndYhxy();
    callAndroid(true);
  } else if (isTouchHit(secondExitBtn, point)) {
    playClickSound();
    hideSecondStartYszcAndYhxy();
    callAndroid(false);
    if (engine::Engine* e = engine::Engine::current()) e->settings().setInt(kAppUseTimeKey, 0);
    if (onRefused) onRefused();
  }
  return true;
}

}  // namespace wf
