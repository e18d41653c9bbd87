#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "content/book_paths.h"
#include "content/content_keys.h"
#include "content/text_join.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/ui/list_view.h"
#include "menu_fixture.h"
#include "scenes/hand_over.h"
#include "scenes/words/book_word_list_sence.h"
#include "scenes/words/unit_word_list_sence.h"
#include "scenes/words/word_list_sence.h"
#include "scenes/words/word_sence.h"
#include "support/app_harness.h"
#include "support/sound_files.h"

namespace wf::test {

struct FixtureWord {
  std::string en;
  std::string cn;
  std::string yb;
};

// A book of the fixture catalogue: its units' words in order. `counts` overrides a unit's word
// count as the catalogue states it (-1: the number of words given; -2: no count at all).
struct FixtureBook {
  int index = 2;
  std::vector<std::vector<FixtureWord>> units;
  std::vector<int> counts;
  bool unitCount = true;
};

// The text of every row of a list, in row order.
inline std::vector<std::string> rowTexts(const engine::ListView& list) {
  std::vector<std::string> out;
  for (engine::Widget* row : list.getItems()) {
    for (const auto& child : row->getChildren()) {
      if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
        out.push_back(label->getString());
    }
  }
  return out;
}

inline std::string xmlText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

inline std::string intEntry(const std::string& key, int v) {
  return "<key>" + key + "</key><integer>" + std::to_string(v) + "</integer>";
}

inline std::string textEntry(const std::string& key, const std::string& v) {
  return "<key>" + key + "</key><string>" + xmlText(v) + "</string>";
}

// The "dict" entries of a book: unit count, titles, word counts, texts and font sizes.
inline std::string bookEntries(const FixtureBook& book) {
  const int b = book.index;
  std::string out;
  if (book.unitCount) out += intEntry(unitNumKey(b), static_cast<int>(book.units.size()));
  for (const std::string& key :
       {unitWordListFontSizeKey(b), bookWordListFontSizeKey(b), wordEnFontSizeKey(b),
        wordCnFontSizeKey(b), wordYbFontSizeKey(b)}) {
    out += intEntry(key, 22);
  }
  for (int u = 1; u <= static_cast<int>(book.units.size()); ++u) {
    const auto& words = book.units[static_cast<std::size_t>(u - 1)];
    out += textEntry(unitNameKey(b, u), joinText({"Unit ", std::to_string(u), " title"}));
    int count = u <= static_cast<int>(book.counts.size()) ? book.counts[u - 1] : -1;
    if (count == -1) count = static_cast<int>(words.size());
    if (count != -2) out += intEntry(wordNumKey(b, u), count);
    for (int w = 1; w <= static_cast<int>(words.size()); ++w) {
      const FixtureWord& word = words[static_cast<std::size_t>(w - 1)];
      if (!word.en.empty()) out += textEntry(wordEnKey(b, u, w), word.en);
      if (!word.cn.empty()) out += textEntry(wordCnKey(b, u, w), word.cn);
      if (!word.yb.empty()) out += textEntry(wordYbKey(b, u, w), word.yb);
    }
  }
  return out;
}

// `units` units of `words` words each, named "w<unit>_<word>".
inline FixtureBook plainBook(int units, int words, int index = 2) {
  FixtureBook book;
  book.index = index;
  for (int u = 1; u <= units; ++u) {
    std::vector<FixtureWord> list;
    for (int w = 1; w <= words; ++w) {
      const std::string tail = joinText({std::to_string(u), "_", std::to_string(w)});
      list.push_back({joinText({"w", tail}), joinText({"词", tail}), joinText({"wɜːd", tail})});
    }
    book.units.push_back(list);
  }
  return book;
}

// The speed and repeat buttons' pictures and the in-the-text button, at the real sizes.
inline void writePacePictures(FixtureResources& res) {
  const engine::Color pace{90, 60, 160, 255};
  for (const char* name : {"btn_speed_75.png", "btn_speed_100.png", "btn_speed_125.png",
                           "word_btn_repeat1.png", "word_btn_repeat2.png", "word_btn_repeat3.png"})
    res.writePicture(name, 112, 112, pace);
  res.writePicture("word_btn_intext.png", 168, 96, pace);
}

// Pictures for every item the four screens place, at about the sizes of the real ones.
inline void writeWordPictures(FixtureResources& res) {
  const engine::Color bg{200, 220, 240, 255}, item{250, 240, 210, 255}, button{60, 160, 60, 255};
  for (const char* name :
       {"wordlistbg.png", "unitwordlist_bg.png", "bookwordlist_bg.png", "wordbg.png"}) {
    res.writePicture(name, 48, 80, bg);
  }
  res.writePicture("wordlist_listbg.png", 480, 520, item);
  res.writePicture("unitwordlist_wordbg.png", 484, 520, item);
  res.writePicture("word_detailbg.png", 480, 520, item);
  res.writePicture("bookwordlist_title.png", 600, 150, button);
  for (const char* name : {"wordlist_listitembg.png", "wordlist_listitembg_light.png",
                           "unitwordlist_itembg.png", "unitwordlist_itembg_light.png",
                           "bookwordlist_itembg.png", "bookwordlist_itembg_light.png"}) {
    res.writePicture(name, 64, 60, item);
  }
  for (const char* name :
       {"wordlist_btn_prev.png", "wordlist_btn_next.png", "unitwordlist_btn_prev.png",
        "unitwordlist_btn_next.png", "word_btn_prev.png", "word_btn_next.png"}) {
    res.writePicture(name, 90, 90, button);
  }
  for (const char* name : {"wordlist_ball.png", "wordlist_ball_black.png"})
    res.writePicture(name, 40, 40, button);
  for (const char* name : {"unitwordlist_ball.png", "unitwordlist_ball_black.png"})
    res.writePicture(name, 26, 26, button);
  for (const char* name : {"btn_back_wordlist.png", "btn_back_unitwordlist.png",
                           "btn_back_bookwordlist.png", "btn_back_word.png"}) {
    res.writePicture(name, 140, 70, button);
  }
  for (const char* name : {"word_btn_playall.png", "word_btn_playcancel.png"})
    res.writePicture(name, 120, 72, button);
  writePacePictures(res);
}

// A real MP3 recording of a word, `seconds` long, where the platform looks for it.
inline void writeRecording(FixtureResources& res, int book, int unit, int word, double seconds) {
  const std::string name = wordRecordingName(book, unit, word);
  EXPECT_TRUE(writeMp3(res.path() + "sounds/" + name, seconds)) << name;
}

// Boots the engine with the book's catalogue and the pictures, ticking at the app's 1/30 s. No
// loading screen: the screens fetch their pictures by name.
inline bool bootWords(AppHarness& app, const FixtureBook& book) {
  resetHandOverStatics();
  app.resources().writeCatalogue("<key>book2_id</key><integer>102</integer><key>dict</key><dict>" +
                                 bookEntries(book) + "</dict>");
  writeWordPictures(app.resources());
  if (!app.bootEngine() || !app.loadCatalogue()) return false;
  app.engine().director().setAnimationInterval(1.0 / 30);
  return true;
}

// Shows the scene at once and runs one frame.
inline void showNow(AppHarness& app, std::unique_ptr<engine::Scene> scene) {
  app.show(std::move(scene));
  app.frames(1);
}

// The window point (in percent) at the middle of row `r` of a list that is scrolled to its top.
inline std::pair<double, double> rowPoint(AppHarness& app, const engine::ListView& list, int r) {
  const engine::Size win = app.engine().director().getWinSize();
  const engine::Rect box = list.getBoundingBox();
  const double rowHeight = 60.0 * list.getScaleY();
  const double y = box.origin.y + box.size.height - (r + 0.5) * rowHeight;
  return {(box.origin.x + box.size.width / 2) / win.width * 100, y / win.height * 100};
}

// The window point (in percent) at the middle of a node.
inline std::pair<double, double> nodePoint(AppHarness& app, const engine::Node& node) {
  const engine::Size win = app.engine().director().getWinSize();
  const engine::Rect box = node.getBoundingBox();
  return {(box.origin.x + box.size.width / 2) / win.width * 100,
          (box.origin.y + box.size.height / 2) / win.height * 100};
}

inline void tapNode(AppHarness& app, const engine::Node* node) {
  ASSERT_NE(node, nullptr);
  auto [x, y] = nodePoint(app, *node);
  app.tap(x, y);
}

// The app time of a trace event.
inline double traceTime(const engine::ValueMap& event) {
  auto t = event.find("t");
  return t == event.end() ? -1 : t->second.asDouble();
}

// Click sounds played so far.
inline int clicks(const AppHarness& app) {
  return static_cast<int>(app.countEvents("effect", {{"file", "ef_btn.mp3"}}));
}

// The files of the "music" lines, in order.
inline std::vector<std::string> musicFiles(AppHarness& app) {
  std::vector<std::string> out;
  for (const engine::ValueMap& music : app.traceEvents("music")) {
    auto file = music.find("file");
    if (file != music.end()) out.push_back(file->second.asString());
  }
  return out;
}

// Boots the engine on the shipped resources of the build (catalogue, pictures, recordings).
inline bool bootShipped(AppHarness& app) {
  resetHandOverStatics();
  if (!app.bootEngine()) return false;
  const std::string shipped = std::string(WF_TEST_BINARY_DIR) + "/resources/";
  addResourceSearchPaths(app.engine(), shipped.c_str());
  std::string error;
  if (!app.engine().configuration().loadCatalogue(shipped + "strings.plist", error)) {
    ADD_FAILURE() << error;
    return false;
  }
  app.engine().director().setAnimationInterval(1.0 / 30);
  return true;
}

}  // namespace wf::test
