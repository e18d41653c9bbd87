/*
 * Tests of the word card. Each boots its own app on a small fixture catalogue, shows a card,
 * drives it with taps and app time, and reads the outcome from the engine's trace. The trace holds
 * scene changes, started recordings, music stops and effects with their times, so timing is
 * checked as the difference between two events. The static WordSence::handOver tells which card
 * and run state were passed on. A page turn replaces the scene, so card() is called afresh after
 * one rather than keeping the old pointer. Recordings are written before the card is shown,
 * because their length decides when a run moves on.
 */
#include "scenes/words/word_sence.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/book_paths.h"
#include "content/text_join.h"
#include "engine/media/audio_player.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "scenes/words/word_list_sence.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;
using test::clicks;

// Units of 3, 2 and 4 words.
test::FixtureBook unevenBook() {
  // Unequal unit sizes expose a wrong word count when crossing backwards: the card before 3-1 is
  // 2-2, and the one before 1-1 is 3-4. Unit 3 keeps the four words plainBook gave it.
  test::FixtureBook book = test::plainBook(3, 4);
  book.units[0].resize(3);
  book.units[1].resize(2);
  return book;
}

// The card on screen; a page turn still running is let finish first.
WordSence* card(AppHarness& app) {
  // The limit of 1.5 s of app time ends the loop when no card ever appears; the result is then
  // null.
  const double until = app.engine().appTime() + 1.5;
  while (!app.runningLayer<WordSence>() && app.engine().appTime() < until) app.frames(1);
  return app.runningLayer<WordSence>();
}

// The book is fixed at 2, the default index of FixtureBook, so this only matches books built with
// that index.
std::string recording(int unit, int word) {
  return wordRecordingName(2, unit, word);
}

// The page turns of the trace, as (time, backwards).
std::vector<std::pair<double, bool>> pageTurns(AppHarness& app) {
  std::vector<std::pair<double, bool>> out;
  // The filter leaves out the other scene changes, such as the first showing of a card and the
  // fade back to the list, so an empty result means no card followed.
  for (const engine::ValueMap& turn : app.traceEvents("replace", {{"transition", "page-turn"}}))
    out.push_back({test::traceTime(turn), test::hasFields(turn, {{"orientation", "backward"}})});
  return out;
}

TEST(WordSenceTest, EveryItemOfTheCardSitsAtItsPlace) {
  const engine::Size window{600, 960};
  AppHarness app(window);
  ASSERT_TRUE(test::bootWords(app, unevenBook()));
  // The last argument starts the card with a run already going. It is false here, so the buttons
  // checked below are those of a card at rest.
  test::showNow(app, WordSence::createScene(2, 1, 2, false, false));
  WordSence* c = card(app);
  ASSERT_NE(c, nullptr);
  test::expectPictures(*c, app, window,
                       {{"wordbg.png", 50, 50, 1, -1},
                        {"btn_back_word.png", 12, 6, 0.55, 0},
                        {"word_btn_playall.png", 50, 6, 0.75, 0},
                        {"word_btn_prev.png", 68, 6, 0.75, 0},
                        {"word_btn_next.png", 86, 6, 0.75, 0}});
  test::expectPlaced(test::childWithPicture(*c, app, "word_detailbg.png"), window, 50, 46, 0.9, 1,
                     "panel");
  // The 22 is the font size bookEntries writes for every text. The labels sit at scale 0.5, so a
  // size of 2 * (22 + 20) = 84 appears as 42 and the English 44 appears as 22.
  const struct {
    const engine::Label* label;
    const char* text;
    double py;
    float fontSize;
    engine::Color color;
  } labels[] = {
      {c->getTitleLabel(), "Unit 1 - 2", 83, 60, engine::kWhite},
      {c->getCnLabel(), "词1_2", 70, 2 * (22 + 20), engine::kBlack},
      {c->getYbLabel(), "[ wɜːd1_2 ]", 28, 2 * (22 + 20), engine::kBlack},
      {c->getEnLabel(), "w1_2", 21.5, 2 * 22, engine::kBlack},
  };
  for (const auto& l : labels) {
    test::expectPlaced(l.label, window, 50, l.py, 0.5, 0.5, l.text);
    EXPECT_EQ(l.label->getString(), l.text);
    EXPECT_FLOAT_EQ(l.label->getSystemFontSize(), l.fontSize) << l.text;
    EXPECT_EQ(l.label->getTextColor(), l.color) << l.text;
  }
  test::expectPlaced(c->getWordPicture(), window, 50, 48, 1, 1, "picture");
  EXPECT_FALSE(c->getCancelBtn()->isVisible());
  // The word count is that of the card's own unit: unit 1 has three words, while unit 2 would give
  // 2 and unit 3 would give 4.
  EXPECT_EQ(c->getUnitCount(), 3);
  EXPECT_EQ(c->getWordCount(), 3);
}

TEST(WordSenceTest, TheCardSpeaksItsWordAboutOneSecondAfterItIsShown) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, unevenBook()));
  test::writeRecording(app.resources(), 2, 1, 3, 0.8);
  test::showNow(app, WordListSence::createScene(2, 1));
  // Rows count from 0, so row 2 is the third word, whose recording was written above.
  auto [x, y] = test::rowPoint(app, *app.runningLayer<WordListSence>()->getBody().getListView(), 2);
  app.tap(x, y);
  // One replace comes from showing the list and one from the tap. The second one's time is the
  // moment the one-second wait is measured from.
  ASSERT_EQ(app.traceEvents("replace").size(), 2u);
  const double shown = test::traceTime(app.traceEvents("replace").back());
  // Five seconds leave room for a second utterance or an unwanted page turn, so the exact
  // comparisons below also prove that neither happens.
  app.advance(5);
  ASSERT_EQ(test::musicFiles(app), (std::vector<std::string>{recording(1, 3)}));
  EXPECT_NEAR(test::traceTime(app.traceEvents("music").front()) - shown, 1.0, 0.05);
  EXPECT_EQ(app.sceneName(), "WordSence");
  EXPECT_EQ(app.traceEvents("replace").size(), 2u) << "without a run no card follows";
}

TEST(WordSenceTest, PreviousAndNextCrossUnitsAndWrapAtBothEnds) {
  // The rows cover a step inside a unit, a step over a unit border and a wrap, in both directions.
  // For example, next from 3-4 is 1-1 and previous from 1-1 is 3-4.
  const struct {
    int unit, index;
    bool next;
    int toUnit, toIndex;
  } cases[] = {
      {1, 2, true, 1, 3},  {1, 3, true, 2, 1},  {3, 4, true, 1, 1},  {2, 2, false, 2, 1},
      {2, 1, false, 1, 3}, {3, 1, false, 2, 2}, {1, 1, false, 3, 4},
  };
  for (const auto& c : cases) {
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, unevenBook()));
    test::showNow(app, WordSence::createScene(2, c.unit, c.index, false, false));
    test::tapNode(app, c.next ? card(app)->getNextBtn() : card(app)->getPrevBtn());
    // The hand-over already names the target right after the tap, before the page turn has
    // finished.
    EXPECT_EQ(WordSence::handOver.unit, c.toUnit) << c.unit << "-" << c.index;
    EXPECT_EQ(WordSence::handOver.index, c.toIndex) << c.unit << "-" << c.index;
    EXPECT_EQ(clicks(app), 1);
    const auto turns = pageTurns(app);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].second, !c.next) << "backwards for previous";
    app.advance(1.1);
    ASSERT_NE(card(app), nullptr);
    EXPECT_EQ(card(app)->getTitleLabel()->getString(),
              "Unit " + std::to_string(c.toUnit) + " - " + std::to_string(c.toIndex));
    EXPECT_EQ(card(app)->getEnLabel()->getString(),
              joinText({"w", std::to_string(c.toUnit), "_", std::to_string(c.toIndex)}));
    // The old card's tick was stopped: the only word spoken is the new card's.
    app.advance(1);
    // No recording was written in this test, yet the trace still names the file the card asked
    // for. Comparing the whole list also catches a word spoken by the old card.
    EXPECT_EQ(test::musicFiles(app), (std::vector<std::string>{recording(c.toUnit, c.toIndex)}));
  }
}

TEST(WordSenceTest, TheRunWaitsForEachRecordingCrossesUnitsAndWrapsToTheFirstWord) {
  AppHarness app;
  test::FixtureBook book = test::plainBook(2, 2);
  ASSERT_TRUE(test::bootWords(app, book));
  // Indexed by unit and word, both less one. Four different lengths make sure a turn that waits
  // for the wrong recording falls outside its window.
  const double seconds[2][2] = {{1.4, 2.6}, {0.7, 1.9}};
  for (int u = 1; u <= 2; ++u)
    for (int w = 1; w <= 2; ++w)
      test::writeRecording(app.resources(), 2, u, w, seconds[u - 1][w - 1]);
  test::showNow(app, WordSence::createScene(2, 1, 2, false, false));
  test::tapNode(app, card(app)->getPlayAllBtn());
  // The flag lives in the static hand-over, so it outlasts the card and is still set after several
  // turns, as checked at the end.
  EXPECT_TRUE(WordSence::handOver.isAutoPlayAll);
  EXPECT_FALSE(card(app)->getPrevBtn()->isVisible());
  EXPECT_FALSE(card(app)->getNextBtn()->isVisible());
  EXPECT_TRUE(card(app)->getCancelBtn()->isVisible());
  // The four recordings last 6.6 s together. With up to 1.1 s before each turn and about a second
  // before each card speaks, four turns fit into 16 s.
  app.advance(16);

  const std::vector<std::string> order = {recording(1, 2), recording(2, 1), recording(2, 2),
                                          recording(1, 1), recording(1, 2)};
  auto music = app.traceEvents("music");
  auto turns = pageTurns(app);
  ASSERT_GE(turns.size(), 4u);
  const auto files = test::musicFiles(app);
  // Play-all speaks the word at once and the first tick again; each later card speaks once.
  ASSERT_GE(files.size(), 5u);
  // The run starts at 1-2, so files begins 1-2, 1-2, 2-1, 2-2, 1-1. The first entry is the
  // immediate one of play-all and is checked apart from the rest.
  EXPECT_EQ(files[0], order[0]);
  EXPECT_EQ(std::vector<std::string>(files.begin() + 1, files.begin() + 5),
            std::vector<std::string>(order.begin(), order.begin() + 4));
  // Each turn comes within a second after the recording before it has ended, never earlier.
  const int units[] = {1, 2, 2, 1};
  const int words[] = {2, 1, 2, 1};
  for (std::size_t i = 0; i < 4; ++i) {
    // The offset of one skips the immediate utterance, so turn i is paired with the recording it
    // waited for. For i = 0 that is 1-2 with 2.6 s, and the turn must come 2.6 to 3.7 s after it
    // started.
    const double started = test::traceTime(music[i + 1]);
    const double length = seconds[units[i] - 1][words[i] - 1];
    EXPECT_GE(turns[i].first - started, length) << i;
    EXPECT_LE(turns[i].first - started, length + 1.1) << i;
    EXPECT_FALSE(turns[i].second) << "forwards";
  }
  // The tap on play-all gives one click, and each turn the run makes by itself gives another.
  EXPECT_EQ(clicks(app), 1 + static_cast<int>(turns.size()));
  EXPECT_TRUE(WordSence::handOver.isAutoPlayAll);
  ASSERT_NE(card(app), nullptr);
  EXPECT_TRUE(card(app)->getCancelBtn()->isVisible());
}

TEST(WordSenceTest, CancelLetsTheRecordingEndAndNoCardFollows) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, unevenBook()));
  test::writeRecording(app.resources(), 2, 1, 1, 3.0);
  test::showNow(app, WordSence::createScene(2, 1, 1, false, true));
  EXPECT_TRUE(card(app)->getCancelBtn()->isVisible());
  EXPECT_FALSE(card(app)->getPlayAllBtn()->isVisible());
  // The word starts after about one second, so the 3 s recording is roughly half a second in when
  // cancel is tapped.
  app.advance(1.5);
  ASSERT_EQ(test::musicFiles(app).size(), 1u);
  // Counted before the tap, so that only a stop caused by cancelling would change the number.
  const std::size_t stops = app.traceEvents("music-stop").size();
  test::tapNode(app, card(app)->getCancelBtn());
  EXPECT_FALSE(WordSence::handOver.isAutoPlayAll);
  EXPECT_EQ(clicks(app), 1);
  EXPECT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
  EXPECT_EQ(app.traceEvents("music-stop").size(), stops);
  EXPECT_TRUE(card(app)->getPlayAllBtn()->isVisible());
  EXPECT_TRUE(card(app)->getPrevBtn()->isVisible());
  EXPECT_TRUE(card(app)->getNextBtn()->isVisible());
  EXPECT_FALSE(card(app)->getCancelBtn()->isVisible());
  // Long enough for the remaining 2.5 s or so of the recording and several more ticks, in which a
  // run still alive would have turned the page.
  app.advance(6);
  EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
  EXPECT_TRUE(pageTurns(app).empty());
  EXPECT_EQ(test::musicFiles(app).size(), 1u);
}

TEST(WordSenceTest, TouchingATextDuringARunRestartsTheWordAndTheRunWaitsForIt) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, unevenBook()));
  test::writeRecording(app.resources(), 2, 1, 1, 2.0);
  test::showNow(app, WordSence::createScene(2, 1, 1, false, true));
  const double start = app.engine().appTime();
  // The recording starts at about 1 s and would end at about 3 s. The touch at 2.5 s therefore
  // falls inside it, and the restarted one ends at about 4.5 s.
  app.advance(2.5);
  test::tapNode(app, card(app)->getEnLabel());
  const double restarted = test::traceTime(app.traceEvents("music").back());
  EXPECT_EQ(test::musicFiles(app), (std::vector<std::string>{recording(1, 1), recording(1, 1)}));
  // During the run previous and next are hidden, and a tap where they are does nothing.
  app.tap(68, 6);
  app.tap(86, 6);
  app.advance(3);
  auto turns = pageTurns(app);
  ASSERT_FALSE(turns.empty());
  // The wait is measured from the restart: the full 2.0 s of the recording, then at most about one
  // more second until the turn.
  EXPECT_GE(turns[0].first - restarted, 2.0);
  EXPECT_LE(turns[0].first - restarted, 3.1);
  EXPECT_GT(turns[0].first - start, 4.0) << "later than the first recording alone would allow";
  // The run has moved on by exactly one word, so the taps on the hidden buttons did not move it as
  // well.
  EXPECT_EQ(WordSence::handOver.unit, 1);
  EXPECT_EQ(WordSence::handOver.index, 2);
}

TEST(WordSenceTest, QuickTouchesRestartTheWordAndPulseFromTheLayoutScale) {
  const struct {
    const char* what;
    std::function<engine::Node*(WordSence&)> node;
    float k;
  } targets[] = {
      {"English", [](WordSence& c) { return c.getEnLabel(); }, 0.5f},
      {"Chinese", [](WordSence& c) { return c.getCnLabel(); }, 0.5f},
      {"phonetic", [](WordSence& c) { return c.getYbLabel(); }, 0.5f},
      {"picture", [](WordSence& c) { return c.getWordPicture(); }, 1.0f},
  };
  for (const auto& t : targets) {
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, unevenBook()));
    app.resources().writePicture("b2_w1_1.png", 300, 260, {200, 100, 50, 255});
    test::writeRecording(app.resources(), 2, 1, 1, 1.0);
    test::showNow(app, WordSence::createScene(2, 1, 1, false, false));
    engine::Node* node = t.node(*card(app));
    // Read before the first touch, as the reference for the pulse. A second touch that started
    // from an already enlarged node would push the scale past the upper bound below.
    const float layout = node->getScaleX();
    EXPECT_FLOAT_EQ(layout, t.k) << t.what;
    float most = 0;
    // Six frames at 1/30 s are 0.2 s, so the second touch comes while the 1 s recording still
    // plays, and both touches come before the card would speak by itself.
    for (int i = 0; i < 2; ++i) {
      test::tapNode(app, node);
      for (int f = 0; f < 6; ++f) {
        most = std::max(most, node->getScaleX());
        app.frames(1);
      }
    }
    // For a label at layout scale 0.5 the peak must lie above 0.55 and at most at 0.6, with a
    // small margin for float rounding.
    EXPECT_GT(most, layout * 1.1f) << t.what << " pulses";
    EXPECT_LE(most, layout * 1.2f + 1e-4) << t.what << " never grows past one pulse";
    EXPECT_FLOAT_EQ(node->getScaleX(), layout) << t.what;
    EXPECT_EQ(test::musicFiles(app), (std::vector<std::string>{recording(1, 1), recording(1, 1)}))
        << t.what;
    // Each touch leaves one music stop in the trace, which together with the two starts shows a
    // restart instead of a touch ignored while the word plays. A touch on these items makes no
    // click.
    EXPECT_EQ(app.traceEvents("music-stop").size(), 2u) << t.what;
    EXPECT_TRUE(app.traceEvents("effect").empty()) << t.what;
  }
}

TEST(WordSenceTest, AMissingOrBrokenPictureLeavesAFrameThatStillSpeaks) {
  const struct {
    int word;
    bool missing;
  } cases[] = {{1, true}, {2, true}, {3, false}};
  for (const auto& c : cases) {
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, unevenBook()));
    // Word 1 gets no picture file, word 2 a file that cannot be read as a picture, and word 3 a
    // real one. The first two must look the same on the card.
    app.resources().writeGarbage("words/b2_w1_2.png");
    app.resources().writePicture("b2_w1_3.png", 280, 240, {200, 100, 50, 255});
    test::writeRecording(app.resources(), 2, 1, c.word, 1.0);
    test::showNow(app, WordSence::createScene(2, 1, c.word, false, false));
    WordSence* w = card(app);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->isPictureMissing(), c.missing) << c.word;
    const engine::Size size = w->getWordPicture()->getContentSize();
    // A real picture gives the node its own size, 280 by 240, while the replacement has the fixed
    // size kPictureFrame.
    const engine::Size expected = c.missing ? WordSence::kPictureFrame : engine::Size{280, 240};
    EXPECT_EQ(size.width, expected.width) << c.word;
    EXPECT_EQ(size.height, expected.height) << c.word;
    // The replacement frame carries one child, a real picture none.
    EXPECT_EQ(w->getWordPicture()->getChildren().size(), c.missing ? 1u : 0u) << c.word;
    // Every other item is still there.
    EXPECT_EQ(w->getEnLabel()->getString(), "w1_" + std::to_string(c.word));
    // The tap comes before the card's own first utterance, so the single music entry is due to the
    // touch on the frame.
    test::tapNode(app, w->getWordPicture());
    EXPECT_EQ(test::musicFiles(app), (std::vector<std::string>{recording(1, c.word)}));
    EXPECT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
  }
}

TEST(WordSenceTest, BackReturnsToTheListAtTheCardsUnitAndKeepsTheRunFlag) {
  for (bool useKey : {false, true}) {
    for (bool run : {false, true}) {
      AppHarness app;
      ASSERT_TRUE(test::bootWords(app, unevenBook()));
      test::writeRecording(app.resources(), 2, 2, 1, 4.0);
      // Starting at 1-3 and going on to 2-1 makes the card's unit differ from the one first
      // opened, so the list's unit number shows which of the two is used.
      test::showNow(app, WordSence::createScene(2, 1, 3, false, false));
      test::tapNode(app, card(app)->getNextBtn());
      // This covers the page turn and the wait before the word, so the 4 s recording is playing
      // when the card is left.
      app.advance(2.2);
      ASSERT_EQ(WordSence::handOver.unit, 2);
      if (run) test::tapNode(app, card(app)->getPlayAllBtn());
      ASSERT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
      if (useKey) {
        app.back();
      } else {
        test::tapNode(app, card(app)->getBackBtn());
      }
      EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
      test::expectLastReplace(app, "WordListSence", "fade");
      EXPECT_EQ(WordListSence::handOver.bookIndex, 2);
      EXPECT_EQ(WordListSence::handOver.unitNo, 2);
      // Going back stops the sound but does not clear the flag: it stays true after play-all and
      // false otherwise.
      EXPECT_EQ(WordSence::handOver.isAutoPlayAll, run);
      ASSERT_TRUE(app.untilScene("WordListSence", 2));
      // The card's tick stopped with it: nothing more is spoken.
      const std::size_t spoken = app.traceEvents("music").size();
      // Three seconds are longer than the wait before a card speaks, so a tick that outlived its
      // card would add an entry.
      app.advance(3);
      EXPECT_EQ(app.traceEvents("music").size(), spoken);
    }
  }
}

TEST(WordSenceTest, TheRunSkipsWhatCannotPlayAndNeverStops) {
  test::FixtureBook book = test::plainBook(3, 2);
  // bookEntries writes no entry for an empty text, so the catalogue has no English key for 1-2.
  book.units[0][1].en.clear();  // an empty English text
  book.counts = {-1, 0, 3};     // unit 2 is empty, unit 3 claims a word it does not have
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, book));
  test::writeRecording(app.resources(), 2, 1, 1, 1.2);
  app.resources().writeGarbage("sounds/b2_w3_1.mp3");  // not audio
  test::writeRecording(app.resources(), 2, 3, 2, 0.5);
  test::showNow(app, WordSence::createScene(2, 1, 1, false, true));
  // Time enough for a full round of six cards and the return to 1-1, which is the seventh entry
  // compared below.
  app.advance(24);
  std::vector<std::string> cards;
  for (const std::string& f : test::musicFiles(app)) cards.push_back(f);
  // Unit 2 shows one empty card; unit 3's missing third word is shown and passed too.
  const std::vector<std::string> expected = {recording(1, 1), recording(1, 2), recording(2, 1),
                                             recording(3, 1), recording(3, 2), recording(3, 3),
                                             recording(1, 1)};
  ASSERT_GE(cards.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(cards.begin(), cards.begin() + 7), expected);
  // A card that cannot play is left at its second tick.
  auto turns = pageTurns(app);
  ASSERT_GE(turns.size(), 6u);
  // Each gap is the stay on one card, beginning with 1-2. The stay on 1-1 lies before turns[0] and
  // is left out. Card 3-2 does play, but its 0.5 s also fit the limit.
  for (std::size_t i = 1; i < 6; ++i) {
    EXPECT_LE(turns[i].first - turns[i - 1].first, 2.5) << i;
  }
  EXPECT_EQ(app.sceneName(), "WordSence");
}

}  // namespace
}  // namespace wf
