/*
 * Checks that state handed between screens through statics is registered, kept in one place and
 * put back by resetHandOverStatics(). Two of the tests read the source tree itself:
 * screenHeaders() collects the headers that declare a kScreen, and their names and text are held
 * against registeredScreens() and against a pattern for static data. The third works on the live
 * statics, changing them, resetting once and comparing them with literal start values. The scans
 * find a new screen without any edit here, while the table of start values has to be extended by
 * hand.
 */
#include "scenes/hand_over.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_util.h"
#include "app/screen.h"
#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/loading/loading_sence.h"
#include "scenes/menu/menu_sence.h"
#include "scenes/reader/book_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/tests/test_keyboard_sence.h"
#include "scenes/tests/test_option_sence.h"
#include "scenes/words/book_word_list_sence.h"
#include "scenes/words/unit_word_list_sence.h"
#include "scenes/words/word_list_sence.h"
#include "scenes/words/word_sence.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// A screen header of the source tree: every header that declares its kScreen.
struct ScreenHeader {
  fs::path path;
  std::string name;
  std::string text;
};

// Walks both layers recursively and keeps each .h file whose text matches the declaration, with
// the captured name and the whole text, so that the static scan need not read the file again. A
// file that can't be opened reads as empty text, matches nothing and is left out.
std::vector<ScreenHeader> screenHeaders() {
  // The match is textual: .name has to be the first initialiser, with this exact spacing and on
  // the same line. A header that spells it otherwise drops out of both scans, which lowers the
  // count of headers instead of failing by name.
  static const std::regex kScreenName(
      R"re(static constexpr ScreenTraits kScreen\{\.name = "(\w+)")re");
  std::vector<ScreenHeader> found;
  for (const char* layer : {"scenes", "library"}) {
    const fs::path root = fs::path(WF_TEST_SOURCE_DIR) / layer;
    // Iterating over a directory that doesn't exist would throw, so an absent layer just adds
    // nothing.
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      std::smatch m;
      // The match results point into this string, so it needs a name and must outlive the use of
      // m[1]; regex_search takes no temporary here.
      std::string s = text.str();
      if (std::regex_search(s, m, kScreenName)) found.push_back({entry.path(), m[1], s});
    }
  }
  return found;
}

TEST(HandOverTest, EveryScreenOfTheTreeIsRegistered) {
  std::set<std::string> registered;
  for (const RegisteredScreen& screen : registeredScreens()) registered.insert(screen.name);
  const std::vector<ScreenHeader> headers = screenHeaders();
  // The shelf, the words, the reader, the tests and the account forms at least.
  EXPECT_GE(headers.size(), 14u);
  // The minimum above matters because this loop passes without checking anything when the scan
  // finds no header. Only one direction is tested: a registered name without a header goes
  // unnoticed.
  for (const ScreenHeader& header : headers) {
    EXPECT_TRUE(registered.count(header.name)) << header.name << " in " << header.path;
  }
}

// A static outside the HandOver struct would survive the reset between tests.
TEST(HandOverTest, ScreensKeepTheirHandOverInTheStruct) {
  // For "static HandOver handOver;" group 1 is "HandOver" and group 2 "handOver". Parentheses are
  // barred before the semicolon, which keeps function declarations out, and multiline lets ^ match
  // at each line. With an initialiser, as in "static int objNum = 8;", the groups become "int
  // objNum =" and "8", so even a name excused below is reported.
  static const std::regex kStaticData(
      R"(^\s*static\s+(?!constexpr\b)(?!const\b)([^();]*?)\s+(\w+);)", std::regex::multiline);
  // Process-wide values that resetHandOverStatics() puts back by name.
  const std::set<std::string> processWide = {"objNum", "packge"};
  for (const ScreenHeader& header : screenHeaders()) {
    // The iterator refers to header.text without copying it; the vector returned by
    // screenHeaders() lives until the outer loop ends. The default-constructed end marks that no
    // match is left.
    for (std::sregex_iterator it(header.text.begin(), header.text.end(), kStaticData), end;
         it != end; ++it) {
      const std::string type = (*it)[1];
      const std::string name = (*it)[2];
      // Type and name must both fit, so another type called handOver is still reported.
      const bool handOver = type == "HandOver" && name == "handOver";
      EXPECT_TRUE(handOver || processWide.count(name))
          << header.name << " declares static " << type << " " << name;
    }
  }
}

// After the reset every static has the value it has at process start.
TEST(HandOverTest, ResetPutsEveryStaticBack) {
  // One row per owner of statics: dirty moves them off their start values, expectStart checks them
  // after the reset.
  struct Case {
    const char* screen;
    std::function<void()> dirty;
    std::function<void()> expectStart;
  };
  // A dirty value must differ from the start value, or the row would pass even if the reset
  // skipped that field: bookIndex goes to 5 because it starts at 1.
  const Case cases[] = {
      {"MenuSence", [] { MenuSence::handOver.bookIndex = 5; },
       [] { EXPECT_EQ(MenuSence::handOver.bookIndex, 1); }},
      {"BookMenuSence",
       [] {
         // The values follow the order of the struct's fields, here bookIndex, lessonDone, streak;
         // reordering the struct means reordering these too.
         BookMenuSence::handOver = {5, true, 3};
       },
       [] {
         EXPECT_EQ(BookMenuSence::handOver.bookIndex, 1);
         EXPECT_FALSE(BookMenuSence::handOver.lessonDone);
         EXPECT_EQ(BookMenuSence::handOver.streak, 0);
       }},
      {"CatalogSence", [] { CatalogSence::handOver.bookIndex = 5; },
       [] { EXPECT_EQ(CatalogSence::handOver.bookIndex, 1); }},
      {"BookSence",
       [] {
         BookSence::handOver = {5, 9, true, 2, true, {3, 4}};
       },
       [] {
         EXPECT_EQ(BookSence::handOver.bookIndex, 1);
         EXPECT_EQ(BookSence::handOver.pageNo, 1);
         EXPECT_FALSE(BookSence::handOver.isAutoPlay);
         EXPECT_EQ(BookSence::handOver.wordRegion, 0);
         EXPECT_FALSE(BookSence::handOver.fromWordCard);
       }},
      {"BookWordListSence", [] { BookWordListSence::handOver.bookIndex = 5; },
       [] { EXPECT_EQ(BookWordListSence::handOver.bookIndex, 1); }},
      {"UnitWordListSence",
       [] {
         UnitWordListSence::handOver = {5, 4};
       },
       [] {
         EXPECT_EQ(UnitWordListSence::handOver.bookIndex, 1);
         EXPECT_EQ(UnitWordListSence::handOver.unitNo, 1);
       }},
      {"WordListSence",
       [] {
         WordListSence::handOver = {5, 4};
       },
       [] {
         EXPECT_EQ(WordListSence::handOver.bookIndex, 1);
         EXPECT_EQ(WordListSence::handOver.unitNo, 1);
       }},
      {"WordSence",
       [] {
         // The containers get one element each, so that empty() afterwards shows they were
         // cleared.
         WordSence::handOver = {
             5, 4, 3, true, true, {{{5, "cat"}, 2}}, {WordInfo(5, 1, 1, "猫", "cat")}, 1};
       },
       [] {
         EXPECT_EQ(WordSence::handOver.bookIndex, 1);
         EXPECT_EQ(WordSence::handOver.unit, 1);
         EXPECT_EQ(WordSence::handOver.index, 1);
         EXPECT_FALSE(WordSence::handOver.isAutoPlayUnit);
         EXPECT_FALSE(WordSence::handOver.isAutoPlayAll);
         EXPECT_TRUE(WordSence::handOver.textTaps.empty());
         EXPECT_TRUE(WordSence::handOver.lessonCards.empty());
         EXPECT_EQ(WordSence::handOver.lessonAt, 0u);
       }},
      {"TestOptionSence", [] { TestOptionSence::handOver.bookIndex = 5; },
       [] { EXPECT_EQ(TestOptionSence::handOver.bookIndex, 1); }},
      {"TestKeyboardSence",
       [] {
         TestKeyboardSence::handOver = {5,
                                        {{1, true}, {2, false}},
                                        2,
                                        {WordInfo(5, 1, 1, "猫", "cat")},
                                        AnswerSource::Review,
                                        true,
                                        {WordInfo(5, 1, 2, "狗", "dog")}};
       },
       [] {
         EXPECT_EQ(TestKeyboardSence::handOver.bookIndex, 1);
         EXPECT_TRUE(TestKeyboardSence::handOver.checkdUnitMap.empty());
         EXPECT_EQ(TestKeyboardSence::handOver.type, 1);
         EXPECT_TRUE(TestKeyboardSence::handOver.words.empty());
         EXPECT_EQ(TestKeyboardSence::handOver.source, AnswerSource::Test);
         EXPECT_FALSE(TestKeyboardSence::handOver.backToBookMenu);
         EXPECT_TRUE(TestKeyboardSence::handOver.lessonCards.empty());
       }},
      {"CommentSence",
       [] {
         CommentSence::handOver.bookIndex = 5;
         // This static lies outside the HandOver struct, so resetting the struct alone would leave
         // it at "elsewhere".
         CommentSence::packge = "elsewhere";
       },
       [] {
         EXPECT_EQ(CommentSence::handOver.bookIndex, 1);
         EXPECT_EQ(CommentSence::packge, "com.marowind.larkspur");
       }},
      {"AccountUpdateSence", [] { AccountUpdateSence::handOver.bookIndex = 5; },
       [] { EXPECT_EQ(AccountUpdateSence::handOver.bookIndex, 1); }},
      {"DelAccountSence", [] { DelAccountSence::handOver.bookIndex = 5; },
       [] { EXPECT_EQ(DelAccountSence::handOver.bookIndex, 1); }},
      {"LoadingSence", [] { LoadingSence::objNum = 3; },
       [] { EXPECT_EQ(LoadingSence::objNum, 8); }},
      {"GameUtil",
       [] {
         // No screen's hand-over, but the same reset has to restore these too.
         GameUtil::isSoundOpen = false;
         GameUtil::menuShowTime = 4;
       },
       [] {
         EXPECT_TRUE(GameUtil::isSoundOpen);
         EXPECT_EQ(GameUtil::menuShowTime, 0);
       }},
  };
  // Everything is dirtied before the single reset, so one call has to restore all the rows
  // together. That call also keeps the changed values from reaching later tests in the process.
  for (const Case& c : cases) c.dirty();
  resetHandOverStatics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    c.expectStart();
  }
}

}  // namespace
}  // namespace wf
