#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/content_keys.h"
#include "engine/base/value.h"
#include "menu_fixture.h"
#include "progress/schema.h"
#include "scenes/hand_over.h"
#include "scenes/tests/test_keyboard_sence.h"
#include "scenes/tests/test_option_sence.h"
#include "support/app_harness.h"

namespace wf::test {

// Book 1 has 5, 4 and 6 words in units 1 to 3; book 2 one unit of three words with a space, a
// hyphen and an apostrophe; book 3 one unit of words the keyboard cannot type (an accent, a
// digit, Chinese, more than 30 characters); book 4 two
// units without words; book 5 no units at all.
inline const std::map<int, std::vector<std::vector<std::pair<std::string, std::string>>>>&
spellingBooks() {
  static const std::map<int, std::vector<std::vector<std::pair<std::string, std::string>>>> books =
      {
          {1,
           {{{"cat", "猫"}, {"dog", "狗"}, {"pig", "猪"}, {"duck", "鸭"}, {"hen", "母鸡"}},
            {{"red", "红"}, {"blue", "蓝"}, {"green", "绿"}, {"pink", "粉"}},
            {{"one", "一"},
             {"two", "二"},
             {"three", "三"},
             {"four", "四"},
             {"five", "五"},
             {"six", "六"}}}},
          {2, {{{"ice cream", "冰淇淋"}, {"T-shirt", "T恤衫"}, {"it's", "它是"}}}},
          {3,
           {{{"caf\xc3\xa9", "咖啡馆"},
             {"No. 5", "五号"},
             {"苹果", "苹果"},
             {"once upon a time in a faraway land", "从前"}}}},
          {4, {{}, {}}},
          {5, {}},
      };
  return books;
}

inline engine::ValueMap spellingCatalogueData() {
  engine::ValueMap dict;
  for (const auto& [book, units] : spellingBooks()) {
    dict[unitNumKey(book)] = static_cast<int>(units.size());
    dict[testKeyboardCnFontSizeKey(book)] = 24;
    dict[testKeyboardResultCnFontSizeKey(book)] = 16;
    dict[testKeyboardResultEnFontSizeKey(book)] = 18;
    for (int u = 1; u <= static_cast<int>(units.size()); ++u) {
      dict[wordNumKey(book, u)] = static_cast<int>(units[u - 1].size());
      for (int w = 1; w <= static_cast<int>(units[u - 1].size()); ++w) {
        dict[wordEnKey(book, u, w)] = units[u - 1][w - 1].first;
        dict[wordCnKey(book, u, w)] = units[u - 1][w - 1].second;
      }
    }
  }
  engine::ValueMap data;
  data[kWordDictionaryKey] = dict;
  data["totalnum"] = "Questions";
  data["rightnum"] = "Right";
  data["wrongnum"] = "Wrong";
  data["rightpercent"] = "Score";
  for (int i = 1; i <= 8; ++i) data[bookIdKey(i)] = 100 + i;
  return data;
}

// The catalogue above and every picture the two screens show, at the sizes the real ones have,
// so taps at the layout's positions land on real bounding boxes.
inline void writeSpellingFixture(FixtureResources& res) {
  writeCatalogue(res, spellingCatalogueData());
  struct Picture {
    const char* name;
    int w, h;
  };
  const Picture pictures[] = {
      {"test_option_bg.png", 48, 80},
      {"test_option_total_bg.png", 660, 860},
      {"test_option_typebg.png", 478, 100},
      {"test_option_type_title.png", 320, 80},
      {"test_option_type1.png", 440, 84},
      {"test_option_type2.png", 440, 84},
      {"test_option_unitbg.png", 478, 290},
      {"test_option_unit_title1.png", 320, 80},
      {"test_option_unit1.png", 430, 84},
      {"test_option_unit2.png", 430, 84},
      {"test_option_unit3.png", 430, 84},
      {"check_box_normal.png", 40, 40},
      {"check_box_active.png", 40, 40},
      {"radio_button_off.png", 40, 40},
      {"radio_button_on.png", 40, 40},
      {"test_option_btn.png", 360, 120},
      {"msg.png", 400, 220},
      {"btn_back_testoption.png", 80, 80},
      {"test_keyboard_bg.png", 48, 80},
      {"test_playbtn.png", 200, 200},
      {"test_input.png", 480, 200},
      {"test_wordbtn_bg.png", 150, 200},
      {"test_keyspace.png", 200, 110},
      {"test_keyback.png", 200, 110},
      {"test_okbtn.png", 200, 110},
      {"test_keyup_no.png", 200, 110},
      {"test_keyup_yes.png", 200, 110},
      {"test_right.png", 120, 120},
      {"test_wrong.png", 120, 120},
      {"btn_back_testkeyboard.png", 80, 80},
      {"blackbg.png", 48, 80},
      {"result_listbg.png", 390, 540},
      {"result_listitem_title.png", 415, 44},
      {"result_listitembg.png", 415, 44},
      {"result_listitembg_light.png", 415, 44},
      {"test_skipbtn.png", 160, 80},
      {"result_star.png", 100, 100},
      {"result_star_off.png", 100, 100},
      {"result_againbtn.png", 300, 100},
      // The book menu, for the notebook's review.
      {"menubg.png", 48, 80},
      {"menu_sunshine.png", 200, 200},
      {"menu_title.png", 300, 120},
      {"menu_book1.png", 200, 280},
      {"btn_back.png", 80, 80},
      {"bookmenu_notebook.png", 200, 200},
      {"bookmenu_badge.png", 64, 64},
      {"msg_tishi_success.png", 400, 300},
      {"msg_tishi_error.png", 400, 300},
  };
  int shade = 0;
  for (const Picture& p : pictures) {
    res.writePicture(p.name, p.w, p.h,
                     {static_cast<std::uint8_t>(40 + shade % 200), 120, 200, 255});
    shade += 37;
  }
}

// Where the keyboard's keys are, in percent of the window: three rows of letters, the
// apostrophe, hyphen and slash closing the bottom row, the full stop the middle one.
inline std::pair<double, double> keyAt(char c) {
  const std::string rows[3] = {"qwertyuiop", "asdfghjkl.", "zxcvbnm'-/"};
  const double y[3] = {45, 35, 25};
  char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (int r = 0; r < 3; ++r) {
    auto at = rows[r].find(lower);
    if (at != std::string::npos) return {10 + 9.0 * static_cast<double>(at), y[r]};
  }
  ADD_FAILURE() << "no key for " << c;
  return {0, 0};
}

inline constexpr std::pair<double, double> kShiftKey{15, 8}, kSpaceKey{38, 8}, kDeleteKey{62, 8},
    kOkKey{85, 8}, kTestBack{10, 84}, kPlayButton{50, 70}, kSkipButton{88, 84}, kAgainButton{50, 9};

inline void tapAt(AppHarness& app, std::pair<double, double> at) {
  app.tap(at.first, at.second);
}

// Types the text by taps on the keys, with shift around each capital.
inline void typeByTaps(AppHarness& app, const std::string& text) {
  for (char c : text) {
    bool capital = c >= 'A' && c <= 'Z';
    if (capital) tapAt(app, kShiftKey);
    tapAt(app, c == ' ' ? kSpaceKey : keyAt(c));
    if (capital) tapAt(app, kShiftKey);
  }
}

// Boots the engine on the fixture with the time of day fixed at `now` and runs `scene`.
template <class Make>
bool bootSpelling(AppHarness& app, Make make, double now) {
  resetHandOverStatics();
  writeSpellingFixture(app.resources());
  app.setWallClockAtLaunch(now);
  if (!app.bootEngine() || !app.loadCatalogue()) return false;
  // The stored tables, as the app makes them at start.
  std::string schemaError;
  app.settings().migrate(progressSchema(), schemaError);
  if (!schemaError.empty()) return false;
  app.engine().director().setAnimationInterval(1.0 / 30);
  app.engine().director().runWithScene(make());
  app.frames(1);
  return true;
}

// The trace's effect and music lines as their file names, in order ("music:b1_w1_2.mp3").
inline std::vector<std::string> soundsOf(AppHarness& app) {
  std::vector<std::string> out;
  for (const engine::ValueMap& event : parseJsonLines(readFileBytes(app.tracePath()))) {
    const std::string kind = event.at("ev").asString();
    if (kind != "effect" && kind != "music") continue;
    auto file = event.find("file");
    if (file != event.end()) out.push_back(kind + ":" + file->second.asString());
  }
  return out;
}

}  // namespace wf::test
