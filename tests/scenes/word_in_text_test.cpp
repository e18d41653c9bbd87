// The word card's way into the textbook, on book 1 with its generated package installed from
// the local content server: the page and region of a word are found here from the package
// dictionary itself, not from the app's index.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/book_paths.h"
#include "content/content_keys.h"
#include "content/text_index_file.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/storage/plist.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/reader/book_sence.h"
#include "support/local_server.h"
#include "words_fixture.h"

namespace wf {
namespace {

using engine::ValueMap;
using test::AppHarness;

constexpr int kBook = 1;
// The book menu's entrance: the cover settles after 1.1 s, then five slides of 0.25 s.
constexpr double kEntranceSeconds = 1.1 + 5 * 0.25 + 0.1;

struct Place {
  int page;
  int region;
  friend bool operator==(const Place&, const Place&) = default;
};

// A word of the book and the regions outside the word pages whose English holds it.
struct BookWord {
  int unit = 0;
  int index = 0;
  std::string en;
  std::vector<Place> places;  // page then region order
};

int dictInt(const ValueMap& d, const std::string& key) {
  auto it = d.find(key);
  return it == d.end() ? 0 : it->second.asInt();
}

std::string dictString(const ValueMap& d, const std::string& key) {
  auto it = d.find(key);
  return it == d.end() ? std::string() : it->second.asString();
}

// The lower-case runs of letters, digits, apostrophes and hyphens of an ASCII text.
std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '\'' || c == '-') {
      out.back() += static_cast<char>(std::tolower(u));
    } else if (!out.back().empty()) {
      out.emplace_back();
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// The word outline's blue in the frame drawn now: how many pixels and their extent, window
// units with y up.
struct WordBlue {
  int count = 0;
  float minX = 1e9f, minY = 1e9f, maxX = -1, maxY = -1;
};
WordBlue wordBlue(AppHarness& app) {
  WordBlue out;
  auto frame = app.drawnFrame();
  if (!frame) return out;
  const engine::Size win = app.engine().director().getWinSize();
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * frame->width + x) * 4;
      if (frame->rgba[i] != 30 || frame->rgba[i + 1] != 110 || frame->rgba[i + 2] != 230) continue;
      ++out.count;
      const float wx =
          (static_cast<float>(x) + 0.5f) * win.width / static_cast<float>(frame->width);
      const float wy = (static_cast<float>(frame->height - y) - 0.5f) * win.height /
                       static_cast<float>(frame->height);
      out.minX = std::min(out.minX, wx);
      out.maxX = std::max(out.maxX, wx);
      out.minY = std::min(out.minY, wy);
      out.maxY = std::max(out.maxY, wy);
    }
  return out;
}

class WordInTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::bootShipped(app));
    std::string error;
    ASSERT_TRUE(server.start(WF_TEST_BINARY_DIR "/server", error)) << error;
    app.engine().setServiceUrls(server.base(), server.base());
    test::showNow(app, BookMenuSence::createScene(kBook));
    BookMenuSence* menu = app.runningLayer<BookMenuSence>();
    ASSERT_NE(menu, nullptr);
    app.advance(kEntranceSeconds);
    app.tap(84, 35);  // the reader's entry: the download dialog
    ASSERT_TRUE(menu->isDialogShown());
    app.tap(30, 24);  // download
    for (int i = 0; i < 200 && !menu->isMsgShown(); ++i) app.advance(0.1);
    ASSERT_TRUE(app.settings().getBool("isKbBook1DownFinish", false)) << "installed";
    content = app.writablePath() + "301/301/";
    package = engine::readPlistMap(content + "strings.plist")["dict"].asValueMap();
    ASSERT_FALSE(package.empty());
    words = bookWords();
  }

  // Every single word of book 1 with its places in the package's English.
  std::vector<BookWord> bookWords() {
    const ValueMap catalogue = app.engine().configuration().getMap(kWordDictionaryKey);
    const int wordStart = dictInt(package, "page_word_start_no");
    const int wordEnd = dictInt(package, "page_word_end_no");
    std::vector<BookWord> out;
    for (int u = 1; u <= dictInt(catalogue, unitNumKey(kBook)); ++u) {
      for (int w = 1; w <= dictInt(catalogue, wordNumKey(kBook, u)); ++w) {
        BookWord word{u, w, dictString(catalogue, wordEnKey(kBook, u, w)), {}};
        const std::vector<std::string> own = tokens(word.en);
        if (own.size() != 1) continue;
        for (int p = dictInt(package, "page_start_no"); p <= dictInt(package, "page_num"); ++p) {
          if (wordStart <= p && p <= wordEnd) continue;
          const int regions = dictInt(package, "page_" + std::to_string(p) + "_num");
          for (int r = 1; r <= regions; ++r) {
            const std::vector<std::string> text = tokens(
                dictString(package, "page_" + std::to_string(p) + "_" + std::to_string(r) + "_en"));
            if (std::find(text.begin(), text.end(), own[0]) != text.end())
              word.places.push_back({p, r});
          }
        }
        out.push_back(word);
      }
    }
    return out;
  }

  // The first word with at least `least` places (exactly one when `least` is 1).
  const BookWord& wordWith(std::size_t least) {
    for (const BookWord& w : words) {
      if (least == 1 ? w.places.size() == 1 : w.places.size() >= least) return w;
    }
    ADD_FAILURE() << "book 1 has no word in " << least << " places";
    return words.front();
  }

  // The recording a region plays: the content file its "file_P_R" names, else "P-R.mp3".
  std::string recordingOf(Place at) {
    const std::string named =
        dictString(package, "file_" + std::to_string(at.page) + "_" + std::to_string(at.region));
    return content +
           (named.empty() ? defaultSentenceAudioName(at.page, at.region) : named + ".mp3");
  }

  WordSence* openCard(const BookWord& word, bool run = false) {
    test::showNow(app, WordSence::createScene(kBook, word.unit, word.index, false, run));
    return untilCard();
  }

  // The card on screen once its places have come (or 1 s has passed).
  WordSence* untilCard() {
    EXPECT_TRUE(app.untilScene("WordSence", 3));
    WordSence* card = app.runningLayer<WordSence>();
    for (int i = 0; i < 30 && card && !card->getInTextBtn()->isVisible(); ++i) app.frames(1);
    return card;
  }

  // Taps 课文中 and waits for the page to have read its region; the file that played.
  std::string jump(WordSence* card) {
    const std::size_t before = app.traceEvents("music").size();
    const int clicksBefore = test::clicks(app);
    test::tapNode(app, card->getInTextBtn());
    EXPECT_EQ(test::clicks(app), clicksBefore + 1);
    test::expectLastReplace(app, "BookSence", "fade");
    EXPECT_TRUE(app.untilScene("BookSence", 2));
    app.advance(0.5);
    const auto music = app.traceEvents("music");
    return music.size() > before ? music.back().at("file").asString() : std::string();
  }

  AppHarness app;
  test::LocalServer server;
  std::string content;
  ValueMap package;
  std::vector<BookWord> words;
};

TEST_F(WordInTextTest, TheButtonOpensTheWordsSentenceAndBackReturnsToTheCard) {
  const BookWord& word = wordWith(1);
  const Place at = word.places[0];
  WordSence* card = openCard(word);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->getInTextBtn()->isVisible()) << word.en;
  EXPECT_LE(card->getInTextBtn()->getBoundingBox().size.width, 84.0f);
  EXPECT_FALSE(card->getInTextCount()->getParent()->isVisible()) << "no count for one place";
  // The back button first, then the key; a page turned in between does not change the way back.
  for (bool key : {false, true}) {
    ASSERT_EQ(jump(card), recordingOf(at)) << word.en << " on page " << at.page;
    BookSence* page = app.runningLayer<BookSence>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(BookSence::handOver.pageNo, at.page);
    EXPECT_FALSE(BookSence::handOver.isAutoPlay);
    EXPECT_TRUE(page->getRegionOutlines().at(at.region)->isVisible());
    EXPECT_TRUE(page->getCnBg()->isVisible());
    // The word itself is outlined inside its sentence: the word outline's blue lies within the
    // sentence's box and is narrower than it.
    const engine::Rect sentence = page->getRegionSprites().at(at.region)->getBoundingBox();
    const WordBlue blue = wordBlue(app);
    EXPECT_GT(blue.count, 40) << word.en;
    EXPECT_TRUE(sentence.contains({blue.minX, blue.minY}) &&
                sentence.contains({blue.maxX, blue.maxY}))
        << word.en << ": " << blue.minX << "," << blue.minY << " - " << blue.maxX << ","
        << blue.maxY;
    EXPECT_LT(blue.maxX - blue.minX, sentence.size.width * 0.8f) << word.en;
    if (const char* shot = std::getenv("WF_WORD_IN_TEXT_SHOT")) {
      std::string error;
      EXPECT_TRUE(app.driver().screenshot(shot, error)) << error;
    }
    if (key) {
      app.tap(90, 4);  // the next page
      app.advance(1.5);
      ASSERT_EQ(BookSence::handOver.pageNo, at.page + 1);
      app.back();
    } else {
      app.tap(10, 4);  // the reader's back button
    }
    test::expectLastReplace(app, "WordSence", "fade");
    card = untilCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(WordSence::handOver.bookIndex, kBook);
    EXPECT_EQ(WordSence::handOver.unit, word.unit);
    EXPECT_EQ(WordSence::handOver.index, word.index);
    app.advance(1.1);
    EXPECT_EQ(test::musicFiles(app).back(), wordRecordingName(kBook, word.unit, word.index));
    ASSERT_TRUE(card->getInTextBtn()->isVisible());
  }
}

TEST_F(WordInTextTest, EachTapGoesToTheNextPlaceWrappingAndEachWordKeepsItsOwn) {
  const BookWord& word = wordWith(3);
  const BookWord& other = wordWith(1);
  const std::size_t n = word.places.size();
  WordSence* card = openCard(word);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->getInTextBtn()->isVisible());
  EXPECT_TRUE(card->getInTextCount()->getParent()->isVisible());
  EXPECT_EQ(card->getInTextCount()->getString(), std::to_string(n));
  // Once round and to the first again, with another word's card visited after the first tap.
  for (std::size_t tap = 0; tap <= n; ++tap) {
    EXPECT_EQ(jump(card), recordingOf(word.places[tap % n])) << word.en << " tap " << tap;
    app.back();
    card = untilCard();
    ASSERT_NE(card, nullptr);
    if (tap == 0) {
      card = openCard(other);
      EXPECT_EQ(jump(card), recordingOf(other.places[0])) << other.en;
      card = openCard(word);
    }
  }
}

TEST_F(WordInTextTest, TheButtonIsHiddenDuringTheAutomaticRun) {
  const BookWord& word = wordWith(1);
  WordSence* card = openCard(word, true);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->getInTextBtn()->isVisible());
  app.tap(31, 6);
  EXPECT_EQ(app.countEvents("replace", {{"name", "BookSence"}}), 0u);
  app.tap(50, 6);  // cancel
  EXPECT_TRUE(card->getInTextBtn()->isVisible());
  app.tap(50, 6);  // play all
  EXPECT_FALSE(card->getInTextBtn()->isVisible());
  app.tap(31, 6);
  EXPECT_EQ(app.countEvents("replace", {{"name", "BookSence"}}), 0u);
}

TEST_F(WordInTextTest, AMissingOrOldIndexIsBuiltAgainInTheBackgroundAndTheButtonFollows) {
  namespace fs = std::filesystem;
  const BookWord& word = wordWith(1);
  const std::string index = content + kTextIndexFileName;
  const std::string dictionary = content + "strings.plist";
  for (bool missing : {true, false}) {
    if (missing) {
      ASSERT_TRUE(fs::remove(index));
    } else {
      // Ours but empty, and older than the package: it must not be taken.
      std::string error;
      ASSERT_TRUE(writeWordTextIndex("", index, WordTextIndex{}, error)) << error;
      fs::last_write_time(index, fs::last_write_time(dictionary) - std::chrono::seconds(5));
    }
    auto scene = WordSence::createScene(kBook, word.unit, word.index, false, false);
    auto* built = dynamic_cast<WordSence*>(scene->getChildren().front().get());
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->getInTextBtn()->isVisible()) << "not before the index is there";
    app.show(std::move(scene));
    WordSence* card = untilCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->getInTextBtn()->isVisible()) << (missing ? "missing" : "old");
    EXPECT_TRUE(isWordTextIndexCurrent(index, dictionary));
    auto stored = parseWordTextIndex(test::readFileBytes(index));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->find(word.en).size(), 1u);
  }
}

}  // namespace
}  // namespace wf
