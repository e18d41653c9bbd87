#pragma once

#include <string>

#include "app/game_util.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/menu/menu_sence.h"
#include "support/app_harness.h"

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
  for (const char* name :
       {"menu_btn_left.png", "menu_btn_right.png", "menu_btn_close.png", "btn_back.png",
        "click_1.png", "click_2.png", "click_3.png", "click_4.png", "click_tip_2.png"}) {
    res.writePicture(name, 80, 80, {40, 160, 40, 255});
  }
  for (const char* name : {"comment_showbtn.png", "del_account.png", "comment_update.png",
                           "yszc_showbtn1.png", "yszc_showbtn2.png"}) {
    res.writePicture(name, 120, 120, {40, 40, 160, 255});
  }
  res.writePicture("yszc_blackbg.png", 48, 80, {0, 0, 0, 140});
  res.writePicture("yszc_bg.png", 400, 600, {250, 240, 220, 255});
  for (const char* name : {"yszc_btn_cancel.png", "yszc_btn_ok.png", "yszc_btn_second_exit.png",
                           "yszc_btn_second_ok.png"}) {
    res.writePicture(name, 160, 80, {220, 120, 40, 255});
  }
  for (int i = 1; i <= 5; ++i) {
    res.writePicture("bookmenu_btn" + std::to_string(i) + ".png", 160, 80, {240, 200, 0, 255});
    res.writePicture("bookmenu_btn" + std::to_string(i) + "_light.png", 160, 80,
                     {255, 255, 0, 255});
  }
}

// Resets what a process keeps between screens, so each test starts as a new process would.
inline void resetProcessStatics() {
  GameUtil::menuShowTime = 0;
  GameUtil::isSoundOpen = true;
  MenuSence::bookIndex = 1;
  BookMenuSence::bookIndex = 1;
}

// Boots the app with the fixture; `consented` stores a counter so that no dialog comes up.
inline bool bootShelf(AppHarness& app, bool consented) {
  resetProcessStatics();
  writeShelfFixture(app.resources());
  if (!app.bootEngine()) return false;
  if (consented) app.settings().setInt("appUseTime_new", 1);
  app.startApp();
  return app.untilScene("MenuSence", 5);
}

inline int countOf(const std::vector<std::string>& lines, const std::string& needle) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(needle) != std::string::npos;
  return n;
}

}  // namespace wf::test
