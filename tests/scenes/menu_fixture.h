#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/game_util.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/sprite.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/hand_over.h"
#include "scenes/menu/menu_sence.h"
#include "support/app_harness.h"
#include "support/parent_gate.h"

namespace wf::test {

// Pictures for every item the shelf and the book menu hit-test, and the captions of the consent
// dialogs, so taps at the layout's positions land on real bounding boxes.
inline void writeShelfFixture(FixtureResources& res) {
  res.writeCatalogue(
      "<key>loading</key><string>Loading</string>"
      "<key>yszc_yyxy_title</key><string>Privacy and terms</string>"
      "<key>yszc_yyxy_content</key><string>We keep one user id.</string>"
      "<key>yszc_yyxy_dianjichakan</key><string>Read</string>"
      "<key>yszc_title</key><string>PrivacyPolicy</string>"
      "<key>yszc_yyxy_ji</key><string>and</string>"
      "<key>yhxy_title</key><string>UserAgreement</string>"
      "<key>second_yszc_yhxy_title</key><string>Please note</string>"
      "<key>second_yszc_yyxy_content</key><string>Without consent the app ends.</string>"
      "<key>book3_id</key><integer>103</integer>"
      "<key>dict</key><dict/>");
  const engine::Color red{200, 40, 40, 255};
  for (int i = 1; i <= 8; ++i)
    res.writePicture("menu_book" + std::to_string(i) + ".png", 200, 280, red);
  res.writePicture("menubg.png", 48, 80, {120, 190, 240, 255});
  res.writePicture("menu_sunshine.png", 200, 200, {250, 230, 120, 255});
  res.writePicture("menu_title.png", 300, 120, {250, 200, 60, 255});
  for (const char* name :
       {"menu_btn_left.png", "menu_btn_right.png", "menu_btn_close.png", "btn_back.png",
        "click_1.png", "click_2.png", "click_3.png", "click_4.png", "click_tip_2.png"}) {
    res.writePicture(name, 80, 80, {40, 160, 40, 255});
  }
  for (const char* name : {"comment_showbtn.png", "del_account.png", "comment_update.png",
                           "yszc_showbtn1.png", "yszc_showbtn2.png"}) {
    res.writePicture(name, 120, 120, {40, 40, 160, 255});
  }
  writeParentGatePictures(res);
  res.writePicture("yszc_blackbg.png", 48, 80, {0, 0, 0, 140});
  res.writePicture("yszc_bg.png", 400, 600, {250, 240, 220, 255});
  for (const char* name : {"yszc_btn_cancel.png", "yszc_btn_ok.png", "yszc_btn_second_exit.png",
                           "yszc_btn_second_ok.png"}) {
    res.writePicture(name, 160, 80, {220, 120, 40, 255});
  }
  res.writePicture("bookmenu_notebook.png", 160, 160, {240, 120, 0, 255});
  res.writePicture("bookmenu_badge.png", 40, 40, {230, 20, 20, 255});
  for (int i = 1; i <= 5; ++i) {
    res.writePicture("bookmenu_btn" + std::to_string(i) + ".png", 160, 80, {240, 200, 0, 255});
    res.writePicture("bookmenu_btn" + std::to_string(i) + "_light.png", 160, 80,
                     {255, 255, 0, 255});
  }
}

// Boots the app with the fixture; `consented` stores a counter so that no dialog comes up.
inline bool bootShelf(AppHarness& app, bool consented) {
  resetHandOverStatics();
  writeShelfFixture(app.resources());
  if (!app.bootEngine()) return false;
  if (consented && !app.settings().setInt("appUseTime_new", 1)) return false;
  app.startApp();
  return app.untilScene("MenuSence", 5);
}

// The one child of the layer that shows the named picture; null when none or several do.
inline const engine::Sprite* childWithPicture(const engine::Node& layer, AppHarness& app,
                                              const std::string& name) {
  auto texture = app.engine().textureCache().getTextureForKey(name);
  if (!texture) return nullptr;
  const engine::Sprite* found = nullptr;
  for (const auto& child : layer.getChildren()) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
    if (!sprite || sprite->getTexture() != texture) continue;
    if (found) return nullptr;
    found = sprite;
  }
  return found;
}

// The node sits at (px %, py %) of the window with the design scales stretched per axis.
inline void expectPlaced(const engine::Node* node, engine::Size window, double px, double py,
                         double sx, double sy, const std::string& what) {
  ASSERT_NE(node, nullptr) << what;
  EXPECT_NEAR(node->getPositionX(), window.width * px / 100, 0.01) << what;
  EXPECT_NEAR(node->getPositionY(), window.height * py / 100, 0.01) << what;
  EXPECT_NEAR(node->getScaleX(), window.width / 480 * sx, 1e-4) << what;
  EXPECT_NEAR(node->getScaleY(), window.height / 800 * sy, 1e-4) << what;
}

// A picture a screen puts at (px %, py %) with design scale s and z-order z.
struct PlacedPicture {
  const char* picture;
  double px, py, s;
  int z;
};

// Each picture is shown by exactly one visible child of the layer, where the layout puts it.
inline void expectPictures(const engine::Node& layer, AppHarness& app, engine::Size window,
                           std::initializer_list<PlacedPicture> pictures) {
  for (const PlacedPicture& p : pictures) {
    const engine::Sprite* sprite = childWithPicture(layer, app, p.picture);
    expectPlaced(sprite, window, p.px, p.py, p.s, p.s, p.picture);
    if (!sprite) continue;
    EXPECT_EQ(sprite->getLocalZOrder(), p.z) << p.picture;
    EXPECT_TRUE(sprite->isVisible()) << p.picture;
  }
}

// The last scene switch went to `scene` through `transition` ("none" or a fade of 1 s).
inline void expectLastReplace(AppHarness& app, const std::string& scene,
                              const std::string& transition) {
  auto replaces = app.traceEvents("replace");
  ASSERT_FALSE(replaces.empty()) << scene;
  const engine::ValueMap& last = replaces.back();
  EXPECT_TRUE(hasFields(last, {{"name", scene}, {"transition", transition}})) << scene;
  if (transition == "fade") {
    EXPECT_EQ(last.at("duration").asDouble(), 1.0) << scene;
  }
}

// Click sounds played so far.
inline int clicks(const EngineHarness& app) {
  return static_cast<int>(app.countEvents("effect", {{"file", "ef_btn.mp3"}}));
}

}  // namespace wf::test
