/*
 * These tests drive the word list and its listening twin on a scripted app and check layout,
 * turning between units, going back and playing recordings. Most cases run once per row of a table
 * holding what differs between the two screens, so one test body serves both. A case boots a fresh
 * harness with a made-up book, shows a list, taps it, and then reads the list's nodes, the
 * screens' static hand-over fields and the event trace. The hand-over fields are static and
 * outlive a harness, so a case relies only on values that it or the screens it opened have set.
 */
#include "scenes/words/word_list_sence.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/media/audio_player.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/list_view.h"
#include "scenes/words/unit_word_list_sence.h"
#include "scenes/words/word_sence.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;
using test::clicks;

// What differs between the word list and its listening twin, as the tests see it.
struct Twin {
  const char* name;
  // Called with the book first and the unit second, both counted from 1.
  std::function<std::unique_ptr<engine::Scene>(int, int)> createScene;
  // Reads the static hand-over field at the moment of the call, so after a tap it gives the unit
  // that the tap asked for.
  std::function<int()> unitNo;
  // Gives null while another screen is running. The pointer leads into the running layer, so it
  // has to be fetched again after a turn.
  std::function<const UnitListBody*(AppHarness&)> body;
  const char* setting;  // with %d for the book
  const char* transition;
  const char* ball;
  // Picture of the balls for units other than the one shown.
  const char* ballOther;
  double ballScale;
  // Height of the balls when they all fit on one row, as with 4 or 6 units. The two rows of an
  // 8-unit book use other heights, which are the same for both lists.
  double ballRowY;
  const char* prev;
  double prevX, prevY;
  const char* next;
  double nextX, nextY;
  double arrowScale;
  const char* back;
  // The position doubles as a tap point: the layout test compares the button with it, and the back
  // test taps it directly.
  double backX, backY, backScale;
};

// Returns null instead of failing, so that the calling test can assert with its own message.
const UnitListBody* wordListBody(AppHarness& app) {
  auto* s = app.runningLayer<WordListSence>();
  return s ? &s->getBody() : nullptr;
}

const UnitListBody* unitWordListBody(AppHarness& app) {
  auto* s = app.runningLayer<UnitWordListSence>();
  return s ? &s->getBody() : nullptr;
}

// The values are positional, so a new field in Twin must be added to both rows at the same place.
const Twin kTwins[] = {
    {"WordListSence",
     WordListSence::createScene,
     [] { return WordListSence::handOver.unitNo; },
     wordListBody,
     "book_%d_wordlist_unitno",
     "flip-x",
     "wordlist_ball.png",
     "wordlist_ball_black.png",
     0.5,
     5,
     "wordlist_btn_prev.png",
     15,
     83.5,
     "wordlist_btn_next.png",
     85,
     83.5,
     0.7,
     "btn_back_wordlist.png",
     10,
     5,
     0.65},
    {"UnitWordListSence",
     UnitWordListSence::createScene,
     [] { return UnitWordListSence::handOver.unitNo; },
     unitWordListBody,
     "book_%d_unitwordlist_unitno",
     "flip-angular",
     "unitwordlist_ball.png",
     "unitwordlist_ball_black.png",
     0.9,
     4,
     "unitwordlist_btn_prev.png",
     13,
     14,
     "unitwordlist_btn_next.png",
     87,
     14,
     0.95,
     "btn_back_unitwordlist.png",
     13,
     85,
     0.5},
};

// The format comes from the table and must hold exactly one %d. For book 2 the listening list
// gives "book_2_unitwordlist_unitno", 26 characters, well inside the buffer.
std::string settingKey(const Twin& t, int book) {
  char buf[64];
  std::snprintf(buf, sizeof buf, t.setting, book);
  return buf;
}

// Eight units force two rows of balls, and unit 1 is the end where the previous arrow is left out.
TEST(WordListSenceTest, BothListsPlaceTheirItemsByTheirOwnTable) {
  const engine::Size window{600, 960};
  for (const Twin& t : kTwins) {
    AppHarness app(window);
    ASSERT_TRUE(test::bootWords(app, test::plainBook(8, 3)));
    test::showNow(app, t.createScene(2, 1));
    const UnitListBody* body = t.body(app);
    ASSERT_NE(body, nullptr) << t.name;
    auto* layer = app.engine().director().getRunningScene()->getChildren().front().get();
    // The ball listed here is the shown unit's own, first in the upper row. The other seven use
    // the other picture and are checked in the loop below.
    test::expectPictures(*layer, app, window,
                         {{t.next, t.nextX, t.nextY, t.arrowScale, 0},
                          {t.back, t.backX, t.backY, t.backScale, 0},
                          {t.ball, 35, 7, t.ballScale, 0}});
    EXPECT_EQ(body->getPrevBtn(), nullptr) << t.name << ": unit 1 has no previous arrow";
    // The accessor must return the very node that carries the arrow picture, because later tests
    // tap through the accessor.
    EXPECT_EQ(body->getNextBtn(), test::childWithPicture(*layer, app, t.next));
    ASSERT_EQ(body->getPageBalls().size(), 8u) << t.name;
    for (int b = 1; b <= 8; ++b) {
      const engine::Sprite* ball = body->getPageBalls()[b - 1];
      // The tag is the unit number counted from 1, while the vector is counted from 0.
      EXPECT_EQ(ball->getTag(), b);
      EXPECT_EQ(ball->getTexture(),
                app.engine().textureCache().getTextureForKey(b == 1 ? t.ball : t.ballOther));
      // Four balls to a row, 10 apart. Ball 6 gives (6 - 1) % 4 = 1, so x is 45, and being past 4
      // it lies on the lower row at 3.
      test::expectPlaced(ball, window, 35 + 10 * ((b - 1) % 4), b <= 4 ? 7 : 3, t.ballScale,
                         t.ballScale, std::string(t.name) + " ball " + std::to_string(b));
    }
    EXPECT_EQ(body->getTitle()->getString(), "Unit 1 title");
    EXPECT_EQ(body->getListFontSize(), 20);
    EXPECT_EQ(test::rowTexts(*body->getListView()),
              (std::vector<std::string>{"w1_1 / 词1_1", "w1_2 / 词1_2", "w1_3 / 词1_3"}));
    // Showing a list is enough to store its unit, no turn is needed. The default of 0 tells a
    // value never written from a stored unit 1.
    EXPECT_EQ(app.settings().getInt(settingKey(t, 2), 0), 1) << t.name;
  }
}

TEST(WordListSenceTest, FourAndSixUnitsLieOnOneRowAtTheListsOwnHeight) {
  for (const Twin& t : kTwins) {
    for (int units : {4, 6}) {
      AppHarness app;
      ASSERT_TRUE(test::bootWords(app, test::plainBook(units, 1)));
      test::showNow(app, t.createScene(2, 2));
      const UnitListBody* body = t.body(app);
      ASSERT_EQ(body->getPageBalls().size(), static_cast<std::size_t>(units));
      for (int b = 0; b < units; ++b) {
        // Both spacings centre the row on 50: four balls lie at 35, 45, 55 and 65, six at 30, 38,
        // 46, 54, 62 and 70.
        const double x = units == 4 ? 35 + 10 * b : 30 + 8 * b;
        test::expectPlaced(body->getPageBalls()[b], {480, 800}, x, t.ballRowY, t.ballScale,
                           t.ballScale, std::string(t.name) + " of " + std::to_string(units));
      }
    }
  }
}

// For these counts no exact positions are demanded, only that the balls stay on screen, stay apart
// and still lead to their units.
TEST(WordListSenceTest, OtherUnitCountsGetBallsThatNeverOverlap) {
  for (const Twin& t : kTwins) {
    for (int units : {1, 3, 7, 9, 12}) {
      AppHarness app;
      ASSERT_TRUE(test::bootWords(app, test::plainBook(units, 1)));
      test::showNow(app, t.createScene(2, 1));
      const auto& balls = t.body(app)->getPageBalls();
      ASSERT_EQ(balls.size(), static_cast<std::size_t>(units)) << t.name;
      for (std::size_t i = 0; i < balls.size(); ++i) {
        const engine::Rect a = balls[i]->getBoundingBox();
        EXPECT_GT(a.origin.y, 0) << t.name << " " << units << ": ball " << i + 1 << " on screen";
        // Starting at i + 1 compares each pair once and never a ball with itself.
        for (std::size_t j = i + 1; j < balls.size(); ++j) {
          EXPECT_FALSE(a.intersects(balls[j]->getBoundingBox()))
              << t.name << " " << units << ": balls " << i + 1 << " and " << j + 1;
        }
      }
      // The last ball leads to the last unit.
      if (units > 1) {
        // With a single unit the last ball is the shown unit's own, which turns nothing, so that
        // count is left out.
        test::tapNode(app, balls.back());
        EXPECT_EQ(t.unitNo(), units) << t.name << " " << units;
      }
    }
  }
}

// Starting on unit 5 of 8 gives targets on both sides, so the direction of the flip can be checked
// for arrows and balls alike.
TEST(WordListSenceTest, ArrowsAndBallsTurnToTheirUnitAndTheNewListStoresIt) {
  enum class Touch { Prev, Next, Ball2, Ball7, OwnBall };
  const struct {
    Touch touch;
    int expectedUnit;
    // Null marks a touch that must change nothing.
    const char* orientation;
  } cases[] = {
      {Touch::Prev, 4, "left-over"},  {Touch::Next, 6, "right-over"},
      {Touch::Ball2, 2, "left-over"}, {Touch::Ball7, 7, "right-over"},
      {Touch::OwnBall, 5, nullptr},
  };
  for (const Twin& t : kTwins) {
    for (const auto& c : cases) {
      AppHarness app;
      ASSERT_TRUE(test::bootWords(app, test::plainBook(8, 2)));
      test::showNow(app, t.createScene(2, 5));
      const UnitListBody* body = t.body(app);
      ASSERT_NE(body, nullptr);
      ASSERT_NE(body->getPrevBtn(), nullptr);
      ASSERT_NE(body->getNextBtn(), nullptr);
      // Ball n sits at index n - 1, so the last branch, the shown unit's own ball, is index 4 for
      // unit 5.
      const engine::Node* target = c.touch == Touch::Prev    ? body->getPrevBtn()
                                   : c.touch == Touch::Next  ? body->getNextBtn()
                                   : c.touch == Touch::Ball2 ? body->getPageBalls()[1]
                                   : c.touch == Touch::Ball7 ? body->getPageBalls()[6]
                                                             : body->getPageBalls()[4];
      // Taken before the tap, because the pulse started by the tap works on this same scale.
      const float layoutScale = target->getScaleX();
      test::tapNode(app, target);
      EXPECT_EQ(t.unitNo(), c.expectedUnit) << t.name;
      if (!c.orientation) {
        // The one event is the replace made when the list was first shown.
        EXPECT_TRUE(app.traceEvents("replace").size() == 1) << t.name << ": no turn";
        EXPECT_TRUE(app.traceEvents("effect").empty()) << t.name << ": no sound";
        continue;
      }
      EXPECT_EQ(clicks(app), 1) << t.name;
      // The pulse starts from the layout scale; the old list then stands still under the flip.
      EXPECT_FLOAT_EQ(target->getScaleX(), layoutScale) << t.name;
      // The pulse is still attached although the scale has not moved, which shows that the old
      // list is frozen and not that the pulse was skipped.
      EXPECT_EQ(target->getNumberOfRunningActions(), 1) << t.name;
      EXPECT_TRUE(
          test::hasFields(app.traceEvents("replace").back(), {{"name", t.name},
                                                              {"transition", t.transition},
                                                              {"duration", 1},
                                                              {"orientation", c.orientation}}))
          << t.name;
      // Just past the flip's duration of 1, so the new list is the running layer when it is asked
      // for.
      app.advance(1.1);
      const UnitListBody* turned = t.body(app);
      ASSERT_NE(turned, nullptr);
      // The old body is only compared by address here. Its list has been replaced, so nothing may
      // be read through it any more.
      ASSERT_NE(turned, body);
      EXPECT_EQ(turned->getTitle()->getString(),
                "Unit " + std::to_string(c.expectedUnit) + " title");
      EXPECT_EQ(app.settings().getInt(settingKey(t, 2), 0), c.expectedUnit) << t.name;
    }
  }
}

TEST(WordListSenceTest, OnTheLastUnitATapWhereTheNextArrowWouldBeGoesOnToTheBalls) {
  for (const Twin& t : kTwins) {
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, test::plainBook(4, 2)));
    test::showNow(app, t.createScene(2, 4));
    const UnitListBody* body = t.body(app);
    EXPECT_EQ(body->getNextBtn(), nullptr) << t.name;
    ASSERT_NE(body->getPrevBtn(), nullptr) << t.name;
    // No arrow exists on the last unit, so the tap goes to the bare spot from the table. An arrow
    // still reacting there would ask for unit 5 of a 4-unit book.
    app.tap(t.nextX, t.nextY);
    app.advance(1.1);
    EXPECT_EQ(t.unitNo(), 4) << t.name;
    EXPECT_EQ(app.traceEvents("replace").size(), 1u) << t.name;
  }
}

TEST(WordListSenceTest, BackButtonAndKeyStopTheRecordingAndFadeToTheBookMenu) {
  for (const Twin& t : kTwins) {
    for (bool useKey : {false, true}) {
      AppHarness app;
      ASSERT_TRUE(test::bootWords(app, test::plainBook(4, 2)));
      // Book 2, unit 3, word 1, five seconds long. The length matters: the silence checked right
      // after going back must come from a stop, not from the recording running out.
      test::writeRecording(app.resources(), 2, 3, 1, 5.0);
      test::showNow(app, t.createScene(2, 3));
      app.engine().audio().playBackgroundMusic("b2_w3_1.mp3");
      ASSERT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
      if (useKey) {
        app.back();
      } else {
        app.tap(t.backX, t.backY);
      }
      // Checked before time is advanced, so the music has to stop with the tap or key itself and
      // not when the fade ends.
      EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying()) << t.name;
      EXPECT_EQ(clicks(app), 1) << t.name;
      test::expectLastReplace(app, "BookMenuSence", "fade");
      ASSERT_TRUE(app.untilScene("BookMenuSence", 2)) << t.name;
      EXPECT_EQ(BookMenuSence::handOver.bookIndex, 2);
    }
  }
}

TEST(WordListSenceTest, BuildingTheListStopsARecordingStillPlaying) {
  for (const Twin& t : kTwins) {
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, test::plainBook(4, 2)));
    test::writeRecording(app.resources(), 2, 1, 1, 5.0);
    // Started before the list exists, so only the building of the list can be what stops it.
    app.engine().audio().playBackgroundMusic("b2_w1_1.mp3");
    test::showNow(app, t.createScene(2, 1));
    EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying()) << t.name;
    EXPECT_EQ(app.traceEvents("music-stop").size(), 1u) << t.name;
  }
}

TEST(WordListSenceTest, ARowOpensTheWordCardWithBothRunFlagsOff) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, test::plainBook(4, 5)));
  // Set on purpose before the list is shown. Without it the later check for false could pass
  // merely because the flag had never been on.
  WordSence::handOver.isAutoPlayAll = true;
  test::showNow(app, WordListSence::createScene(2, 3));
  const UnitListBody* body = wordListBody(app);
  // Rows are counted from 0, so row 2 is the third word and the card must receive index 3.
  auto [x, y] = test::rowPoint(app, *body->getListView(), 2);
  app.tap(x, y);
  test::expectLastReplace(app, "WordSence", "fade");
  EXPECT_TRUE(app.traceEvents("effect").empty()) << "a row plays no click";
  EXPECT_EQ(WordSence::handOver.bookIndex, 2);
  EXPECT_EQ(WordSence::handOver.unit, 3);
  EXPECT_EQ(WordSence::handOver.index, 3);
  EXPECT_FALSE(WordSence::handOver.isAutoPlayAll);
  EXPECT_FALSE(WordSence::handOver.isAutoPlayUnit);
  ASSERT_TRUE(app.untilScene("WordSence", 2));
}

TEST(WordListSenceTest, AListeningRowPlaysItsWordAndStaysOnTheScreen) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, test::plainBook(4, 3)));
  // Four seconds each, so with taps half a second apart the earlier recording is still playing
  // whenever the next tap comes.
  test::writeRecording(app.resources(), 2, 3, 1, 4.0);
  test::writeRecording(app.resources(), 2, 3, 2, 4.0);
  test::showNow(app, UnitWordListSence::createScene(2, 3));
  const engine::ListView& list = *unitWordListBody(app)->getListView();
  auto [x1, y1] = test::rowPoint(app, list, 0);
  auto [x2, y2] = test::rowPoint(app, list, 1);
  app.tap(x2, y2);
  app.advance(0.5);
  app.tap(x1, y1);
  app.advance(0.5);
  // A second tap on the same row starts the word again, hence the repeated last entry in the
  // expected files.
  app.tap(x1, y1);
  EXPECT_EQ(test::musicFiles(app),
            (std::vector<std::string>{"b2_w3_2.mp3", "b2_w3_1.mp3", "b2_w3_1.mp3"}));
  // Each tap stops what plays before it starts the row's word.
  EXPECT_EQ(app.traceEvents("music-stop").size(), 3u);
  EXPECT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
  EXPECT_TRUE(app.traceEvents("effect").empty());
  // Only the first showing of the list is in the trace, so no row opened a card.
  EXPECT_EQ(app.traceEvents("replace").size(), 1u);
  EXPECT_EQ(app.sceneName(), "UnitWordListSence");
}

TEST(WordListSenceTest, OddCataloguesLeaveTheListsWhole) {
  test::FixtureBook book = test::plainBook(3, 2);
  book.units[0][1].cn.clear();  // a missing meaning keeps the separator
  book.units[0][0].en.clear();
  // A count of -1 leaves the number of words as it is: unit 1 still shows its two rows.
  book.counts = {-1, 0, 4};  // unit 2 empty, unit 3 claims more words than it has
  for (const Twin& t : kTwins) {
    for (int unit : {1, 2, 3}) {
      AppHarness app;
      ASSERT_TRUE(test::bootWords(app, book));
      test::showNow(app, t.createScene(2, unit));
      const UnitListBody* body = t.body(app);
      ASSERT_NE(body, nullptr) << t.name;
      // Unit 3 claims 4 words but has 2, so rows 3 and 4 consist of the bare separator. Unit 2
      // gives no rows at all.
      const std::vector<std::vector<std::string>> expected = {
          {" / 词1_1", "w1_2 / "}, {}, {"w3_1 / 词3_1", "w3_2 / 词3_2", " / ", " / "}};
      EXPECT_EQ(test::rowTexts(*body->getListView()), expected[unit - 1]) << t.name << " " << unit;
      EXPECT_EQ(body->getPageBalls().size(), 3u);
      // The arrows still turn.
      test::tapNode(app, unit < 3 ? body->getNextBtn() : body->getPrevBtn());
      // Units 1 and 2 go forward to 2 and 3, and unit 3, being the last, goes back to 2.
      EXPECT_EQ(t.unitNo(), unit < 3 ? unit + 1 : 2) << t.name;
    }
  }
}

}  // namespace
}  // namespace wf
