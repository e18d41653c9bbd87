/*
 * Drives the screen that lists a book's words, on a small made-up catalogue, through row order,
 * the recording a tap starts, the way back to the book menu, and counts that do not fit the words.
 * Each test boots an AppHarness with the fixture, shows the list for book 2, then reads the
 * running layer and the events the harness traced.
 */
#include "scenes/words/book_word_list_sence.h"

#include <gtest/gtest.h>

#include "engine/media/audio_player.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;
using test::clicks;

// Words equal but for case in units 1 and 3, and a few neighbours around them.
test::FixtureBook caseBook() {
  test::FixtureBook book;
  // Positions matter: units and words are numbered from 1, so apple is word 2 of unit 1 and its
  // recording in book 2 is b2_w1_2.mp3.
  book.units = {
      {{"Zoo", "动物园", ""}, {"apple", "苹果1", ""}, {"ant", "蚂蚁", ""}},
      {{"ice-cream", "冰淇淋", ""}, {"", "空", ""}},
      {{"bag", "书包", ""}, {"ice cream", "冰激凌", ""}, {"Apple", "苹果3", ""}},
  };
  return book;
}

// Sorting ignores case, or Zoo would come before ant. The word with empty English text goes first,
// and a space sorts before a hyphen. apple and Apple tie, so unit 1's stays ahead of unit 3's.
TEST(BookWordListSenceTest, EveryWordOfTheBookInAlphabeticalOrderWithTiesInCatalogueOrder) {
  const engine::Size window{600, 960};
  AppHarness app(window);
  ASSERT_TRUE(test::bootWords(app, caseBook()));
  test::showNow(app, BookWordListSence::createScene(2));
  auto* screen = app.runningLayer<BookWordListSence>();
  ASSERT_NE(screen, nullptr);
  test::expectPictures(*screen, app, window,
                       {{"bookwordlist_bg.png", 50, 50, 1, -1},
                        {"bookwordlist_title.png", 50, 86, 0.4, 0},
                        {"btn_back_bookwordlist.png", 9, 86, 0.6, 0}});
  const engine::ListView* list = screen->getListView();
  test::expectPlaced(list, window, 50, 43, 1, 1, "list");
  EXPECT_EQ(list->getContentSize().width, 465);
  EXPECT_EQ(list->getContentSize().height, 575);
  EXPECT_EQ(test::rowTexts(*list),
            (std::vector<std::string>{" / 空", "ant / 蚂蚁", "apple / 苹果1", "Apple / 苹果3",
                                      "bag / 书包", "ice cream / 冰激凌", "ice-cream / 冰淇淋",
                                      "Zoo / 动物园"}));
  // The map's keys start at 1: key 3 is apple of unit 1 and key 4 is Apple of unit 3.
  ASSERT_EQ(screen->getWordMap().size(), 8u);
  EXPECT_EQ(screen->getWordMap().at(3).unitNum, 1);
  EXPECT_EQ(screen->getWordMap().at(4).unitNum, 3);
  EXPECT_EQ(screen->getListFontSize(), 22);
}

TEST(BookWordListSenceTest, EachRowPlaysItsOwnWordsRecordingStoppingTheOneBefore) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, caseBook()));
  test::writeRecording(app.resources(), 2, 1, 2, 3.0);
  test::writeRecording(app.resources(), 2, 3, 3, 3.0);
  test::showNow(app, BookWordListSence::createScene(2));
  const engine::ListView& list = *app.runningLayer<BookWordListSence>()->getListView();
  // Rows start at 0: 2 is apple, 3 is Apple, 7 is Zoo. The written recordings outlast the half
  // second between taps, so the next tap finds one still playing. Zoo has none, yet its file is
  // still asked for.
  for (int row : {2, 3, 7}) {
    auto [x, y] = test::rowPoint(app, list, row);
    app.tap(x, y);
    app.advance(0.5);
  }
  EXPECT_EQ(test::musicFiles(app),
            (std::vector<std::string>{"b2_w1_2.mp3", "b2_w3_3.mp3", "b2_w1_1.mp3"}));
  EXPECT_EQ(app.traceEvents("music-stop").size(), 3u);
  EXPECT_TRUE(app.traceEvents("effect").empty()) << "a row plays no click";
  EXPECT_EQ(app.sceneName(), "BookWordListSence");
  EXPECT_EQ(app.traceEvents("replace").size(), 1u);
}

TEST(BookWordListSenceTest, BackButtonAndKeyStopTheRecordingAndFadeToTheBookMenu) {
  for (bool useKey : {false, true}) {
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, caseBook()));
    test::writeRecording(app.resources(), 2, 1, 1, 4.0);
    test::showNow(app, BookWordListSence::createScene(2));
    app.engine().audio().playBackgroundMusic("b2_w1_1.mp3");
    // Without this the silence expected after leaving would prove nothing.
    ASSERT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
    if (useKey) {
      app.back();
    } else {
      test::tapNode(app, app.runningLayer<BookWordListSence>()->getBackBtn());
    }
    EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
    EXPECT_EQ(clicks(app), 1);
    test::expectLastReplace(app, "BookMenuSence", "fade");
    ASSERT_TRUE(app.untilScene("BookMenuSence", 2));
    EXPECT_EQ(BookMenuSence::handOver.bookIndex, 2);
  }
}

TEST(BookWordListSenceTest, OddCataloguesGiveRowsOfWhatThereIs) {
  // Rows follow the stated counts, not the words present. A count of -1 keeps a unit's real size
  // and -2 leaves its count out. From 3 + 2 + 3 = 8 words, emptying unit 2 gives 6, losing unit
  // 1's count gives 5, and claiming 5 for unit 3 gives 3 + 2 + 5 = 10.
  const struct {
    const char* what;
    std::function<void(test::FixtureBook&)> change;
    std::size_t rows;
  } cases[] = {
      {"no unit count", [](test::FixtureBook& b) { b.unitCount = false; }, 0},
      {"an empty unit",
       [](test::FixtureBook& b) {
         b.counts = {-1, 0, -1};
       },
       6},
      {"a missing count",
       [](test::FixtureBook& b) {
         b.counts = {-2, -1, -1};
       },
       5},
      {"a count beyond the words",
       [](test::FixtureBook& b) {
         b.counts = {-1, -1, 5};
       },
       10},
  };
  for (const auto& c : cases) {
    test::FixtureBook book = caseBook();
    c.change(book);
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, book));
    test::showNow(app, BookWordListSence::createScene(2));
    auto* screen = app.runningLayer<BookWordListSence>();
    ASSERT_NE(screen, nullptr) << c.what;
    EXPECT_EQ(screen->getListView()->getItemCount(), c.rows) << c.what;
    EXPECT_EQ(screen->getWordMap().size(), c.rows) << c.what;
    if (c.rows == 0) continue;
    // A row without a recording is handed to the player all the same and plays for no time.
    auto [x, y] = test::rowPoint(app, *screen->getListView(), 0);
    app.tap(x, y);
    EXPECT_EQ(test::musicFiles(app).size(), 1u) << c.what;
    EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying()) << c.what;
  }
}

}  // namespace
}  // namespace wf
