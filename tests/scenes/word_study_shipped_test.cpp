// The word screens with the shipped content: what a user touches never overlaps.
#include <gtest/gtest.h>

#include "content/book_paths.h"
#include "content/content_keys.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;

// Pairs a node with the word used for it in failure messages. The node stays owned by its scene,
// so a list of these must not outlive the screen.
struct Named {
  const char* what;
  const engine::Node* node;
};

// Compares each pair once: three items give 1-2, 1-3 and 2-3. A failed ASSERT here leaves only
// this function, and the calling test goes on.
void expectApart(const std::vector<Named>& items, const std::string& where) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_NE(items[i].node, nullptr) << where << ": " << items[i].what;
    const engine::Rect a = items[i].node->getBoundingBox();
    // Without this check an item with an empty box could pass as clear of its neighbours simply
    // for having no area.
    EXPECT_GT(a.size.width, 0) << where << ": " << items[i].what << " has a picture";
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      EXPECT_FALSE(a.intersects(items[j].node->getBoundingBox()))
          << where << ": " << items[i].what << " and " << items[j].what;
    }
  }
}

TEST(WordStudyShippedTest, TheCardsButtonsLieClearOfEachOther) {
  for (bool run : {false, true}) {
    AppHarness app;
    ASSERT_TRUE(test::bootShipped(app));
    test::showNow(app, WordSence::createScene(1, 2, 2, false, run));
    auto* card = app.runningLayer<WordSence>();
    ASSERT_NE(card, nullptr);
    // The overlap check needs the word's real picture, since the frame used for a missing one has
    // a fixed size of its own.
    EXPECT_FALSE(card->isPictureMissing());
    // Previous and next are listed in a run as well, although they are hidden then, so their
    // places must stay clear of the cancel button too.
    std::vector<Named> items = {
        {"back", card->getBackBtn()},
        {run ? "cancel" : "play all", run ? card->getCancelBtn() : card->getPlayAllBtn()},
        {"previous", card->getPrevBtn()},
        {"next", card->getNextBtn()},
        {"picture", card->getWordPicture()}};
    // Hidden in a run; browsing, where it shows once the word is found in an installed text.
    if (!run) items.push_back({"in the text", card->getInTextBtn()});
    expectApart(items, run ? "run" : "browsing");
    // Checked in both modes, because the button is left out of the list above during a run.
    EXPECT_LE(card->getInTextBtn()->getBoundingBox().size.width, 84.0f);
  }
}

TEST(WordStudyShippedTest, ArrowsBallsAndBackOfBothListsLieClearOfEachOther) {
  // Books of 4, 6, 8 and 10 units, on a middle unit so both arrows show.
  for (int book : {1, 2, 5, 7}) {
    for (int twin = 0; twin < 2; ++twin) {
      AppHarness app;
      ASSERT_TRUE(test::bootShipped(app));
      // Unit 2 has a neighbour on either side in all four books. On the first or last unit one
      // arrow would be null and the check would fail on it.
      test::showNow(app, twin == 0 ? WordListSence::createScene(book, 2)
                                   : UnitWordListSence::createScene(book, 2));
      const UnitListBody* body = twin == 0 ? &app.runningLayer<WordListSence>()->getBody()
                                           : &app.runningLayer<UnitWordListSence>()->getBody();
      std::vector<Named> items = {{"back", body->getBackBtn()},
                                  {"previous", body->getPrevBtn()},
                                  {"next", body->getNextBtn()}};
      // The number of balls follows the number of units, so the ten-unit book is the tightest
      // case.
      for (const engine::Sprite* ball : body->getPageBalls()) items.push_back({"a ball", ball});
      expectApart(items, std::string(twin == 0 ? "word list" : "unit word list") + " of book " +
                             std::to_string(book));
    }
  }
}

// A whole title too wide for one line wraps into two, at the book's title size from the
// catalogue, between the items beside it and above the rows.
TEST(WordStudyShippedTest, ALongUnitTitleStaysWholeOnTwoLinesBetweenTheItemsBesideIt) {
  for (int twin = 0; twin < 2; ++twin) {
    AppHarness app;
    ASSERT_TRUE(test::bootShipped(app));
    test::showNow(
        app, twin == 0 ? WordListSence::createScene(7, 3) : UnitWordListSence::createScene(7, 3));
    const UnitListBody* body = twin == 0 ? &app.runningLayer<WordListSence>()->getBody()
                                         : &app.runningLayer<UnitWordListSence>()->getBody();
    const std::string where = twin == 0 ? "word list" : "unit word list";
    const engine::Label* title = body->getTitle();
    ASSERT_NE(title, nullptr) << where;
    EXPECT_EQ(title->getString(), "Unit 3 How do you come to school?") << where;
    // The expected font size is read from the same configuration that ships with the app, so
    // changing the catalogue does not break this test.
    const engine::ValueMap dict = app.engine().configuration().getMap(kWordDictionaryKey);
    const std::string sizeKey =
        twin == 0 ? wordListTitleFontSizeKey(7) : unitWordListTitleFontSizeKey(7);
    // Checked first because at() throws for a missing key, which would hide which key was absent.
    ASSERT_TRUE(dict.count(sizeKey)) << sizeKey;
    EXPECT_EQ(title->getSystemFontSize(), static_cast<float>(dict.at(sizeKey).asInt())) << where;
    // Takes a line as 1.2 times the font size. At size 20 a line is 24 high, so a title 48 high
    // counts as 2 lines. The bounds are loose because real line heights vary with the font.
    const float lines = title->getContentSize().height / (title->getSystemFontSize() * 1.2f);
    EXPECT_GT(lines, 1.5f) << where << ": wraps";
    EXPECT_LT(lines, 2.9f) << where << ": into two lines";
    std::vector<Named> items = {{"title", title}, {"rows", body->getListView()}};
    // The neighbours differ: the word list has its arrows at the height of the title, while the
    // listening list has its back button there and its arrows near the balls.
    if (twin == 0) {
      items.push_back({"previous", body->getPrevBtn()});
      items.push_back({"next", body->getNextBtn()});
    } else {
      items.push_back({"back", body->getBackBtn()});
    }
    expectApart(items, where);
  }
}

// The screen table: the book menu opens the three lists, the word list opens the card, and
// back leads each one home again; every word spoken is a real recording of the shipped content.
TEST(WordStudyShippedTest, TheBookMenuReachesEveryWordScreenAndEachLeadsBack) {
  // 2.45 seconds. The menu is given this time after each showing before it is tapped, so that its
  // entrance is over.
  constexpr double kEntrance = 1.1 + 5 * 0.25 + 0.1;
  AppHarness app;
  ASSERT_TRUE(test::bootShipped(app));
  test::showNow(app, BookMenuSence::createScene(1));
  app.advance(kEntrance);

  app.tap(16, 35);
  ASSERT_TRUE(app.untilScene("WordListSence", 2));
  auto* list = app.runningLayer<WordListSence>();
  ASSERT_NE(list, nullptr);
  // Row 1 counted from 0 is the second word, which is why the recording expected next is word 2 of
  // unit 1.
  auto [rx, ry] = test::rowPoint(app, *list->getBody().getListView(), 1);
  app.tap(rx, ry);
  ASSERT_TRUE(app.untilScene("WordSence", 2));
  app.advance(0.2);
  EXPECT_EQ(test::musicFiles(app), (std::vector<std::string>{"b1_w1_2.mp3"}));
  EXPECT_TRUE(app.engine().audio().isBackgroundMusicPlaying()) << "a real recording plays";
  test::tapNode(app, app.runningLayer<WordSence>()->getBackBtn());
  ASSERT_TRUE(app.untilScene("WordListSence", 2));
  app.back();
  ASSERT_TRUE(app.untilScene("BookMenuSence", 2));

  app.advance(kEntrance);
  app.tap(50, 10);
  ASSERT_TRUE(app.untilScene("UnitWordListSence", 2));
  auto* unitList = app.runningLayer<UnitWordListSence>();
  ASSERT_NE(unitList, nullptr);
  auto [ux, uy] = test::rowPoint(app, *unitList->getBody().getListView(), 0);
  app.tap(ux, uy);
  // Only the last entry is compared, because the trace still holds the word spoken by the card
  // earlier.
  EXPECT_EQ(test::musicFiles(app).back(), "b1_w1_1.mp3");
  EXPECT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
  test::tapNode(app, unitList->getBody().getBackBtn());
  ASSERT_TRUE(app.untilScene("BookMenuSence", 2));

  app.advance(kEntrance);
  app.tap(78, 19);
  ASSERT_TRUE(app.untilScene("BookWordListSence", 2));
  auto* bookList = app.runningLayer<BookWordListSence>();
  ASSERT_NE(bookList, nullptr);
  auto [bx, by] = test::rowPoint(app, *bookList->getListView(), 0);
  app.tap(bx, by);
  // The map is keyed from 1 while rows count from 0, so key 1 belongs to row 0. The entry is used
  // before going back, while its screen still exists.
  const WordInfo& first = bookList->getWordMap().at(1);
  // This list covers the whole book, so the unit and word come from the entry itself instead of
  // being assumed.
  EXPECT_EQ(test::musicFiles(app).back(), wordRecordingName(1, first.unitNum, first.wordNum));
  EXPECT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
  app.back();
  // Must be silent at once, before the menu has appeared.
  EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
  ASSERT_TRUE(app.untilScene("BookMenuSence", 2));

  // The full path in order. Comparing whole lists also catches a screen that was shown in between
  // or twice.
  const std::vector<std::string> scenes = {
      "BookMenuSence",     "WordListSence", "WordSence",         "WordListSence", "BookMenuSence",
      "UnitWordListSence", "BookMenuSence", "BookWordListSence", "BookMenuSence"};
  std::vector<std::string> seen;
  for (const engine::ValueMap& scene : app.traceEvents("scene"))
    seen.push_back(scene.at("name").asString());
  EXPECT_EQ(seen, scenes);
}

}  // namespace
}  // namespace wf
