/*
 * Plays word recordings on the word card and the two listening lists and checks how fast, how
 * often and when they sound. The evidence is the app's trace: "music" events mark the start of
 * each recording, and "replace" events with a page-turn mark the change of card, so the waits are
 * differences between their times. Tests that need known lengths write recordings after booting
 * and before showing the scene. Speed and repeat count go through the settings playSpeedPercent
 * and wordRepeatTimes, which are stored before a scene opens or changed by its buttons.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "content/book_paths.h"
#include "content/play_pace.h"
#include "engine/media/audio_player.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/sprite.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;

// Steps single frames until a word card is the running layer, for at most 1.5 s of app time, since
// a card just shown may not be running yet. Gives null if none comes in that time.
WordSence* card(AppHarness& app) {
  const double until = app.engine().appTime() + 1.5;
  while (!app.runningLayer<WordSence>() && app.engine().appTime() < until) app.frames(1);
  return app.runningLayer<WordSence>();
}

// The speed of a "music" line: 1 when it carries none.
double speedOf(const engine::ValueMap& music) {
  // A recording at normal speed has no such field in its trace line, so a missing one reads as 1
  // and not as an error.
  auto it = music.find("speed");
  return it == music.end() ? 1.0 : it->second.asDouble();
}

// Both lists are indexed by card, the first card at 0. They stay shorter than three when a
// recording or a turn is missing from the trace, so a user checks the size first.
struct PacedRun {
  std::vector<double> turnAfter;  // seconds from each card's recording to its page turn
  std::vector<double> speeds;     // of each recording
};

// An automatic run over three cards whose recordings are `seconds` long, at a stored speed.
PacedRun automaticRun(int percent, const double (&seconds)[3]) {
  AppHarness app;
  PacedRun run;
  if (!test::bootWords(app, test::plainBook(1, 3))) {
    ADD_FAILURE() << "boot";
    return run;
  }
  // The files must be in place before the scene opens, as the first card starts its recording by
  // itself.
  for (int w = 1; w <= 3; ++w) test::writeRecording(app.resources(), 2, 1, w, seconds[w - 1]);
  EXPECT_TRUE(app.settings().setInt("playSpeedPercent", percent));
  test::showNow(app, WordSence::createScene(2, 1, 1, false, true));
  // Enough for the slowest pace: at 75 % the 6.5 s of recordings last about 8.7 s, which leaves
  // over 7 s for the start of each card and the wait for a tick.
  app.advance(16);
  const auto music = app.traceEvents("music");
  const auto turns = app.traceEvents("replace", {{"transition", "page-turn"}});
  EXPECT_GE(music.size(), 3u) << percent;
  EXPECT_GE(turns.size(), 3u) << percent;
  // The i-th recording belongs to the i-th turn only because each word is said once here; the file
  // name check catches a shift. The size bounds keep a short trace from being read past its end.
  for (std::size_t i = 0; i < 3 && i < music.size() && i < turns.size(); ++i) {
    EXPECT_EQ(music[i].at("file").asString(), wordRecordingName(2, 1, static_cast<int>(i) + 1));
    run.turnAfter.push_back(test::traceTime(turns[i]) - test::traceTime(music[i]));
    run.speeds.push_back(speedOf(music[i]));
  }
  return run;
}

TEST(PlayPaceTest, TheAutomaticRunWaitsForTheStretchedRecording) {
  // Lengths just past whole seconds, so that the quicker pace turns at an earlier tick.
  const double seconds[3] = {1.2, 2.1, 3.2};
  std::map<int, PacedRun> runs;
  // All three runs are made before any check, because the last loop compares the paces with each
  // other.
  for (int percent : {75, 100, 125}) runs[percent] = automaticRun(percent, seconds);
  for (int percent : {75, 100, 125}) {
    const PacedRun& run = runs[percent];
    ASSERT_EQ(run.turnAfter.size(), 3u) << percent;
    const double speed = percent / 100.0;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(run.speeds[i], speed) << percent;
      // A recording of 1.2 s at 75 % lasts 1.2 / 0.75 = 1.6 s, so its card may turn from 1.6 s up
      // to 2.7 s after the start.
      EXPECT_GE(run.turnAfter[i], seconds[i] / speed) << percent << " % card " << i + 1;
      // Noticed at the first tick after the end.
      EXPECT_LE(run.turnAfter[i], seconds[i] / speed + 1.1) << percent << " % card " << i + 1;
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // Strictly earlier, because at 125 % the lengths shrink to 0.96, 1.68 and 2.56 s, each below
    // the whole second that the recorded length just passes.
    EXPECT_LT(runs[125].turnAfter[i], runs[100].turnAfter[i]) << "card " << i + 1;
    // Equal is allowed: 1.2 s stretches to 1.6 s and 2.1 s to 2.8 s, which stay within the same
    // whole second and can turn at the same tick.
    EXPECT_GE(runs[75].turnAfter[i], runs[100].turnAfter[i]) << "card " << i + 1;
  }
}

// The speed button of each screen that has one, and what plays a recording there.
struct SpeedScreen {
  const char* name;
  // A function and not a ready scene, so that the scene is created only after the test has booted
  // its app.
  std::function<std::unique_ptr<engine::Scene>()> open;
  // Looks the button up in the running layer, so it is called only once the scene has been shown
  // and is running.
  std::function<engine::Sprite*(AppHarness&)> button;
  double x, y;  // where the layout puts it, in percent
  std::function<void(AppHarness&)> playSomething;
};

std::vector<SpeedScreen> speedScreens() {
  return {
      {"word card", [] { return WordSence::createScene(2, 1, 2, false, false); },
       [](AppHarness& app) { return card(app)->getSpeedBtn(); }, 88, 88,
       [](AppHarness& app) { test::tapNode(app, card(app)->getEnLabel()); }},
      {"unit listening list", [] { return UnitWordListSence::createScene(2, 1); },
       [](AppHarness& app) { return app.runningLayer<UnitWordListSence>()->getSpeedBtn(); }, 87, 85,
       [](AppHarness& app) {
         // The row's place is asked from the list view at the time of the tap, so the tap does not
         // depend on a fixed layout of rows.
         auto [x, y] = test::rowPoint(
             app, *app.runningLayer<UnitWordListSence>()->getBody().getListView(), 1);
         app.tap(x, y);
       }},
      {"whole-book list", [] { return BookWordListSence::createScene(2); },
       [](AppHarness& app) { return app.runningLayer<BookWordListSence>()->getSpeedBtn(); }, 91, 86,
       [](AppHarness& app) {
         auto [x, y] =
             test::rowPoint(app, *app.runningLayer<BookWordListSence>()->getListView(), 0);
         app.tap(x, y);
       }},
  };
}

TEST(PlayPaceTest, TheSpeedButtonCyclesAndTheNextRecordingPlaysAtIt) {
  for (const SpeedScreen& screen : speedScreens()) {
    // A new app for each screen, so that each cycle starts from the default speed and not from the
    // one the screen before stored.
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, test::plainBook(2, 3)));
    test::showNow(app, screen.open());
    app.advance(1.5);
    engine::Sprite* button = screen.button(app);
    ASSERT_NE(button, nullptr) << screen.name;
    test::expectPlaced(button, app.engine().director().getWinSize(), screen.x, screen.y, 0.5, 0.5,
                       screen.name);
    // From the default 100 the taps go to 75, 125, 100 and 75 again; the fourth shows that the
    // cycle wraps round.
    for (int expected : {75, 125, 100, 75}) {
      const int clicksBefore = test::clicks(app);
      test::tapNode(app, button);
      EXPECT_EQ(test::clicks(app), clicksBefore + 1) << screen.name;
      EXPECT_EQ(app.settings().getInt("playSpeedPercent", 0), expected) << screen.name;
      // Compares the texture objects themselves: the cache hands out one per name, so equal
      // pointers mean that the button shows that picture.
      EXPECT_EQ(button->getTexture(), app.engine().textureCache().getTextureForKey(
                                          "btn_speed_" + std::to_string(expected) + ".png"))
          << screen.name << " shows " << expected;
      app.advance(0.2);
      screen.playSomething(app);
      app.advance(0.2);
      const auto music = app.traceEvents("music");
      ASSERT_FALSE(music.empty()) << screen.name;
      // Only the last event counts, since on the word card the speed button says the word too,
      // before the tap that is meant to play it.
      EXPECT_DOUBLE_EQ(speedOf(music.back()), expected / 100.0) << screen.name;
    }
  }
}

TEST(PlayPaceTest, TheWordCardSaysItsWordAgainAtTheNewSpeedAtOnce) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, test::plainBook(1, 3)));
  test::writeRecording(app.resources(), 2, 1, 2, 1.0);
  test::showNow(app, WordSence::createScene(2, 1, 2, false, false));
  // The recording runs from about 1 s to 2 s, so it has ended by now and the tap has to start it
  // afresh.
  app.advance(2.5);
  ASSERT_EQ(app.countEvents("music"), 1u);
  test::tapNode(app, card(app)->getSpeedBtn());
  const auto music = app.traceEvents("music");
  // No time is advanced between the tap and this check, so the second recording must have started
  // within the handling of the touch.
  ASSERT_EQ(music.size(), 2u);
  EXPECT_EQ(music.back().at("file").asString(), wordRecordingName(2, 1, 2));
  EXPECT_DOUBLE_EQ(speedOf(music.back()), 0.75);
  EXPECT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
}

TEST(PlayPaceTest, AStoredSpeedNotOfferedPlaysAsRecorded) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, test::plainBook(1, 3)));
  ASSERT_TRUE(app.settings().setInt("playSpeedPercent", 40));
  test::showNow(app, WordSence::createScene(2, 1, 1, false, false));
  app.advance(1.5);
  const auto music = app.traceEvents("music");
  ASSERT_EQ(music.size(), 1u);
  // Looks for the field itself, because speedOf would give 1 for a written speed of 1 as well.
  EXPECT_EQ(music[0].count("speed"), 0u);
  EXPECT_EQ(card(app)->getSpeedBtn()->getTexture(),
            app.engine().textureCache().getTextureForKey("btn_speed_100.png"));
  // The cycle starts from the speed it plays at.
  test::tapNode(app, card(app)->getSpeedBtn());
  // 75 is what follows 100 in the cycle, so the stored 40 has no part in choosing the next speed.
  EXPECT_EQ(app.settings().getInt("playSpeedPercent", 0), 75);
}

// The trace of an automatic run over the cards of `seconds` long recordings, each said `times`
// times.
struct RepeatedRun {
  std::vector<engine::ValueMap> music;
  std::vector<engine::ValueMap> turns;
};

// Runs the cards by themselves for runFor seconds and hands back the raw events; the caller checks
// that there are enough of them. A failed boot is reported here and gives empty lists.
RepeatedRun repeatedRun(int times, const std::vector<double>& seconds, double runFor) {
  AppHarness app;
  RepeatedRun run;
  const int cards = static_cast<int>(seconds.size());
  if (!test::bootWords(app, test::plainBook(1, cards))) {
    ADD_FAILURE() << "boot";
    return run;
  }
  for (int w = 1; w <= cards; ++w)
    test::writeRecording(app.resources(), 2, 1, w, seconds[static_cast<std::size_t>(w - 1)]);
  EXPECT_TRUE(app.settings().setInt("wordRepeatTimes", times));
  test::showNow(app, WordSence::createScene(2, 1, 1, false, true));
  app.advance(runFor);
  run.music = app.traceEvents("music");
  run.turns = app.traceEvents("replace", {{"transition", "page-turn"}});
  return run;
}

TEST(PlayPaceTest, SayEachWordAsOftenAsStoredEachRepeatTheGapAfterTheLastEnded) {
  const std::vector<double> seconds = {1.2, 1.5, 1.0};
  for (int times : {1, 2, 3}) {
    SCOPED_TRACE(times);
    // Each further saying adds 3.7 s of recordings and three gaps, so the running time grows with
    // the count: 17, 22 and 27 s.
    const RepeatedRun run = repeatedRun(times, seconds, 12.0 + 5.0 * times);
    ASSERT_GE(run.music.size(), 3u * static_cast<std::size_t>(times));
    ASSERT_GE(run.turns.size(), 3u);
    for (std::size_t card = 0; card < 3; ++card) {
      const double length = seconds[card];
      // The trace is one flat list with `times` entries for each card: at three sayings the second
      // card has entries 3, 4 and 5. A saying too many or too few shifts the later entries, and
      // the file name check then fails.
      const std::size_t first = card * static_cast<std::size_t>(times);
      for (int k = 0; k < times; ++k) {
        const engine::ValueMap& m = run.music[first + static_cast<std::size_t>(k)];
        EXPECT_EQ(m.at("file").asString(), wordRecordingName(2, 1, static_cast<int>(card) + 1))
            << "card " << card + 1 << " saying " << k + 1;
        // The first saying follows a page turn or the start of the run, not an earlier saying of
        // the same card, so it has no gap to measure.
        if (k == 0) continue;
        // The recording's decoded length is at least the one written.
        const double gap = test::traceTime(m) -
                           test::traceTime(run.music[first + static_cast<std::size_t>(k) - 1]) -
                           length;
        // The gap counts from the end of the last saying, so its length is taken off the distance
        // between the two starts. The small slack below covers rounding, the wider one above a
        // repeat that starts a little late.
        EXPECT_GE(gap, kRepeatGapSeconds - 1e-3) << "card " << card + 1 << " saying " << k + 1;
        EXPECT_LE(gap, kRepeatGapSeconds + 0.15) << "card " << card + 1 << " saying " << k + 1;
      }
      // The card turns at the first tick after the last saying ended, not before.
      const double lastEnd =
          test::traceTime(run.music[first + static_cast<std::size_t>(times) - 1]) + length;
      // One turn for each card however often it is said, so the turns are indexed by card alone.
      const double turn = test::traceTime(run.turns[card]);
      EXPECT_GE(turn, lastEnd) << "card " << card + 1;
      EXPECT_LE(turn, lastEnd + 1.1) << "card " << card + 1;
      // After the last card the index would be 3 * times, one past the entries whose presence was
      // checked above.
      if (card + 1 < 3) {
        EXPECT_GT(test::traceTime(run.music[first + static_cast<std::size_t>(times)]), turn)
            << "the next card starts after the turn";
      }
    }
  }
}

TEST(PlayPaceTest, ATouchThatReplaysTheWordCancelsTheRepeatsLeft) {
  struct Case {
    const char* what;
    double tapAt;  // seconds after the card appears; the first saying runs from 1 s to 2 s
  };
  // The two moments differ in what is pending: at 1.4 s the recording still plays, at 2.3 s it has
  // ended and the repeat is waiting.
  for (Case c : {Case{"during the first saying", 1.4}, Case{"in the gap after it", 2.3}}) {
    SCOPED_TRACE(c.what);
    AppHarness app;
    ASSERT_TRUE(test::bootWords(app, test::plainBook(1, 3)));
    test::writeRecording(app.resources(), 2, 1, 2, 1.0);
    ASSERT_TRUE(app.settings().setInt("wordRepeatTimes", 3));
    test::showNow(app, WordSence::createScene(2, 1, 2, false, false));
    app.advance(c.tapAt);
    // Still one at 2.3 s as well, which shows that the tap really falls in the gap before the
    // second saying.
    ASSERT_EQ(app.countEvents("music"), 1u);
    test::tapNode(app, card(app)->getEnLabel());
    // The touch itself says the word, which makes the second event; one more would be a repeat
    // that was not cancelled.
    ASSERT_EQ(app.countEvents("music"), 2u);
    // Long enough for the 1 s word to end and a leftover repeat to follow, were one still waiting.
    app.advance(6);
    EXPECT_EQ(app.countEvents("music"), 2u) << "no repeat after the touch";
    EXPECT_EQ(app.sceneName(), "WordSence");
  }
}

TEST(PlayPaceTest, TheRepeatButtonShowsTheCountAndCyclesOneTwoThree) {
  AppHarness app;
  ASSERT_TRUE(test::bootWords(app, test::plainBook(1, 3)));
  test::writeRecording(app.resources(), 2, 1, 1, 0.5);
  test::showNow(app, WordSence::createScene(2, 1, 1, false, false));
  app.advance(1.5);
  engine::Sprite* button = card(app)->getRepeatBtn();
  ASSERT_NE(button, nullptr);
  test::expectPlaced(button, app.engine().director().getWinSize(), 12, 88, 0.5, 0.5, "repeat");
  EXPECT_EQ(button->getTexture(),
            app.engine().textureCache().getTextureForKey("word_btn_repeat1.png"));
  // Counted after the card has said its word by itself, so that any later growth comes from the
  // taps or from the card shown next.
  const std::size_t musicBefore = app.countEvents("music");
  // Starting at 1, the taps give 2, 3, 1 and 2, so the wrap from 3 back to 1 is covered as well.
  for (int expected : {2, 3, 1, 2}) {
    const int clicksBefore = test::clicks(app);
    test::tapNode(app, button);
    EXPECT_EQ(test::clicks(app), clicksBefore + 1);
    EXPECT_EQ(app.settings().getInt("wordRepeatTimes", 0), expected);
    EXPECT_EQ(button->getTexture(), app.engine().textureCache().getTextureForKey(
                                        "word_btn_repeat" + std::to_string(expected) + ".png"))
        << expected;
  }
  EXPECT_EQ(app.countEvents("music"), musicBefore) << "the button itself says nothing";
  // A stored count not offered says the word once and cycles from there.
  ASSERT_TRUE(app.settings().setInt("wordRepeatTimes", 7));
  test::showNow(app, WordSence::createScene(2, 1, 1, false, false));
  // Eight seconds leave room for several sayings of a 0.5 s recording, so a card that took the 7
  // at its word would add more than one event.
  app.advance(8);
  EXPECT_EQ(app.countEvents("music"), musicBefore + 1);
  EXPECT_EQ(card(app)->getRepeatBtn()->getTexture(),
            app.engine().textureCache().getTextureForKey("word_btn_repeat1.png"));
}

}  // namespace
}  // namespace wf
