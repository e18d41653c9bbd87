/*
 * Plays the spelling test from outside, by taps at the keys' places, and checks the labels,
 * pictures, sounds and drawn pixels that follow. Each test boots its own harness on the fixture
 * books through openTest with a fixed clock, which makes the shuffled order repeatable. A round
 * goes through typing, OK, a mark that blocks input for about 2.5 s, a copy step after a wrong
 * answer, and the next question or the result. Tests must therefore advance the app's time past
 * the mark before they act again, and skip the copy step.
 */
#include "scenes/tests/test_keyboard_sence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/media/audio_player.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/list_view.h"
#include "scenes/tests/letter_comparison.h"
#include "spelling_fixture.h"
#include "support/sound_files.h"

namespace wf {
namespace {

using test::AppHarness;

// The wall clock at launch. The order of questions follows from it, so one value repeats a round
// and a later second may shuffle it differently.
constexpr double kNow = 1780000000;
// The mark blinks for 2 s and fades for 0.5 s; a little more lets its call-back run.
constexpr double kMarkSeconds = 2.5 + 0.1;
// Unit 2 is listed but switched off, so its words must not be asked.
const std::map<int, bool> kUnits1And3 = {{1, true}, {2, false}, {3, true}};

// Holds nothing: the tests make their own AppHarness, which lets one test boot several apps and
// compare them.
class TestKeyboardSenceTest : public ::testing::Test {
 protected:
};

// Boots the fixture with the test screen as its first scene and gives the running layer, or null
// when the boot fails, so callers assert on it first. The pointer is borrowed from the running
// scene and must not be used once that scene is replaced.
TestKeyboardSence* openTest(AppHarness& app, int book, std::map<int, bool> units, int type,
                            double now = kNow) {
  auto make = [=] { return TestKeyboardSence::createScene(book, units, type); };
  if (!test::bootSpelling(app, make, now)) return nullptr;
  return app.runningLayer<TestKeyboardSence>();
}

using test::keyAt;
using test::tapAt;
using test::typeByTaps;
constexpr auto kShift = test::kShiftKey, kSpace = test::kSpaceKey, kDelete = test::kDeleteKey,
               kOk = test::kOkKey, kBack = test::kTestBack, kPlay = test::kPlayButton,
               kSkip = test::kSkipButton;

// The question numbers in the order they are asked: index 0 holds the question at position 1.
std::vector<int> askingOrder(const TestKeyboardSence& test) {
  std::vector<int> order;
  for (const auto& [position, question] : test.getOrderMap()) order.push_back(question);
  return order;
}

TEST_F(TestKeyboardSenceTest, UnitsOneAndThreeGiveElevenQuestionsInARepeatableOrder) {
  AppHarness app;
  TestKeyboardSence* test = openTest(app, 1, kUnits1And3, 1);
  ASSERT_NE(test, nullptr);
  // Units 1 and 3 have 5 and 6 words, which makes 11; the 4 words of unit 2 stay out.
  ASSERT_EQ(test->getQuestionCount(), 11);
  EXPECT_EQ(test->getInfoLabel()->getString(), "1 / 11");
  const std::vector<std::string> words = {"cat", "dog",   "pig",  "duck", "hen", "one",
                                          "two", "three", "four", "five", "six"};
  ASSERT_EQ(test->getQuestionMap().size(), words.size());
  for (const auto& [number, word] : test->getQuestionMap()) {
    EXPECT_EQ(word.enText, words[number - 1]) << number;
    // Question numbers run on across the chosen units while word numbers start again in each:
    // question 6 is word 6 - 5 = 1 of unit 3, "one".
    EXPECT_EQ(word.unitNum, number <= 5 ? 1 : 3) << number;
    EXPECT_EQ(word.wordNum, number <= 5 ? number : number - 5) << number;
  }
  std::vector<int> order = askingOrder(*test);
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, the order must be exactly 1 to 11, so no question is left out or asked twice.
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(test->getCnLabel()->getString(), test->getQuestionMap().at(order[0]).cnText);

  // The same second gives the same order; a few later seconds give other orders.
  AppHarness again;
  TestKeyboardSence* same = openTest(again, 1, kUnits1And3, 1);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(askingOrder(*same), order);
  int different = 0;
  for (int later = 1; later <= 3; ++later) {
    AppHarness other;
    TestKeyboardSence* next = openTest(other, 1, kUnits1And3, 1, kNow + later);
    ASSERT_NE(next, nullptr);
    different += askingOrder(*next) != order;
  }
  // Two of the three are enough, because a different seed may by chance shuffle to the same order.
  EXPECT_GE(different, 2);
}

TEST_F(TestKeyboardSenceTest, KeyboardStandsWhereTheLayoutPutsItAndShiftRelabelsOnlyLetters) {
  const engine::Size window{600, 960};
  AppHarness app(window);
  TestKeyboardSence* test = openTest(app, 1, kUnits1And3, 1);
  ASSERT_NE(test, nullptr);
  // The screen's own key numbering: key k is character k - 1 here. The 26 letters come first and
  // the four signs last, so the full stop is key 30 although it stands in the middle row.
  const std::string lower = "qwertyuiopasdfghjklzxcvbnm'-/.";
  ASSERT_EQ(test->getKeySprites().size(), 30u);
  for (int k = 1; k <= 30; ++k) {
    auto [x, y] = keyAt(lower[k - 1]);
    test::expectPlaced(test->getKeySprites().at(k), window, x, y, 0.26, 0.26,
                       "key " + std::to_string(k));
    const engine::Label* label = test->getKeyLabels().at(k);
    EXPECT_EQ(label->getString(), lower.substr(k - 1, 1));
    // The label sits slightly above its key's centre, by 0.1 units of an 800-high layout scaled to
    // this window: key 1 at 45 % is at 432, its label at 432.12.
    EXPECT_NEAR(label->getPositionY(), 960 * y / 100 + 0.1 * 960 / 800, 1e-3);
  }
  test::expectPictures(*test, app, window,
                       {{"test_keyboard_bg.png", 50, 50, 1, -1},
                        {"test_keyspace.png", 38, 8, 0.5, 0},
                        {"test_keyback.png", 62, 8, 0.5, 0},
                        {"test_okbtn.png", 85, 8, 0.5, 0},
                        {"btn_back_testkeyboard.png", 10, 84, 0.55, 2}});
  test::expectPlaced(test->getShiftBtn(), window, 15, 8, 0.5, 0.5, "shift");
  test::expectPlaced(test->getCnLabel(), window, 50, 70, 0.5, 0.5, "prompt");
  EXPECT_EQ(test->getCnLabel()->getSystemFontSize(), 48);
  EXPECT_EQ(test->getEnLabel()->getTextColor(), engine::kBlack);
  EXPECT_EQ(test->getPlayBtn(), nullptr);

  auto shiftPicture = [&] { return test->getShiftBtn()->getTexture(); };
  auto noTex = app.engine().textureCache().getTextureForKey("test_keyup_no.png");
  auto yesTex = app.engine().textureCache().getTextureForKey("test_keyup_yes.png");
  EXPECT_EQ(shiftPicture(), noTex);
  // Shift is a toggle, so the first tap must give capitals and the second take them back; the
  // expected states are in that order.
  for (bool upper : {true, false}) {
    tapAt(app, kShift);
    EXPECT_EQ(test->getIsUpperCase(), upper);
    EXPECT_EQ(shiftPicture(), upper ? yesTex : noTex);
    for (int k = 1; k <= 30; ++k) {
      char c = lower[k - 1];
      bool letter = k <= 26;
      std::string shown(1, upper && letter ? static_cast<char>(c - 'a' + 'A') : c);
      EXPECT_EQ(test->getKeyLabels().at(k)->getString(), shown) << k;
    }
  }
}

TEST_F(TestKeyboardSenceTest, EveryKeyTypesAndSoundsAndTheAnswerStopsAtThirtyCharacters) {
  AppHarness app;
  TestKeyboardSence* test = openTest(app, 1, kUnits1And3, 1);
  ASSERT_NE(test, nullptr);
  const engine::Label* answer = test->getEnLabel();
  // Deleting from an empty answer has a sound of its own, which becomes the first one in the list
  // below.
  tapAt(app, kDelete);
  typeByTaps(app, "Qp Az'-/.M");
  EXPECT_EQ(answer->getString(), "Qp Az'-/.M");
  tapAt(app, kShift);
  typeByTaps(app, "'-/.");  // the same characters with capitals on
  tapAt(app, kShift);
  EXPECT_EQ(answer->getString(), "Qp Az'-/.M'-/.");
  tapAt(app, kDelete);
  EXPECT_EQ(answer->getString(), "Qp Az'-/.M'-/");
  std::vector<std::string> sounds = test::soundsOf(app);
  // The refused delete, then "Qp" as typed: shift, Q, shift again, p.
  const std::vector<std::string> start = {"effect:ef_del_wrong.mp3", "effect:ef_btn.mp3",
                                          "effect:ef_keyboard.mp3", "effect:ef_btn.mp3",
                                          "effect:ef_keyboard.mp3"};
  ASSERT_GE(sounds.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 5), start);
  EXPECT_EQ(sounds.back(), "effect:ef_del.mp3");
  // 10 characters of the first text, its space included, and the 4 signs typed after it; shift and
  // delete sound differently and do not count.
  EXPECT_EQ(app.countEvents("effect", {{"file", "ef_keyboard.mp3"}}), 14u);
  // A touched key pulses from its layout scale and settles back on it, however often touched.
  engine::Sprite* key = test->getKeySprites().at(1);
  const float layoutScale = 0.26f;
  // The second tap comes while the key still pulses; taking the enlarged size as the new base
  // would leave the key bigger than 0.26 at the end.
  tapAt(app, keyAt('q'));
  tapAt(app, keyAt('q'));
  EXPECT_GT(key->getScaleX(), layoutScale);
  app.advance(0.2);
  EXPECT_FLOAT_EQ(key->getScaleX(), layoutScale);
  EXPECT_FLOAT_EQ(test->getKeyLabels().at(1)->getScaleY(), 0.5f);
  // Takes away the two letters q that the pulse check typed.
  for (int i = 0; i < 2; ++i) tapAt(app, kDelete);

  // Up to 30 characters; the 31st plays the wrong sound and changes nothing.
  typeByTaps(app, std::string(30 - answer->getString().size(), 'x'));
  // 13 characters were left after the deletes, so 17 times x fills the answer to 30.
  ASSERT_EQ(answer->getString().size(), 30u);
  // Thirty characters stay inside the answer box; a short answer keeps its layout scale.
  const engine::Rect box = test->getAnswerBox()->getBoundingBox();
  EXPECT_LE(answer->getBoundingBox().maxX(), box.maxX());
  EXPECT_LT(answer->getScaleY(), 0.5f);
  std::string full = answer->getString();
  // A letter and a space are both refused at the limit, hence the two wrong sounds at the end of
  // the list.
  typeByTaps(app, "y ");
  EXPECT_EQ(answer->getString(), full);
  sounds = test::soundsOf(app);
  EXPECT_EQ(std::vector<std::string>(sounds.end() - 2, sounds.end()),
            (std::vector<std::string>{"effect:ef_wrong.mp3", "effect:ef_wrong.mp3"}));
  // Deleting everything and once more.
  for (int i = 0; i < 31; ++i) tapAt(app, kDelete);
  // 30 deletes empty the answer and the 31st finds nothing, which also has to bring the label back
  // to its layout scale.
  EXPECT_EQ(answer->getString(), "");
  EXPECT_FLOAT_EQ(answer->getScaleY(), 0.5f);
  EXPECT_EQ(test::soundsOf(app).back(), "effect:ef_del_wrong.mp3");
  EXPECT_TRUE(app.traceEvents("music").empty()) << "type 1 plays no recording";
}

TEST_F(TestKeyboardSenceTest, TheMarkBlinksAndFadesWhileTypingIsBlocked) {
  AppHarness app;
  TestKeyboardSence* test = openTest(app, 1, kUnits1And3, 1);
  ASSERT_NE(test, nullptr);
  std::string word = test->getCurrentWordInfo().enText;
  typeByTaps(app, word);
  tapAt(app, kOk);
  // The times below are measured from here rather than added up, because advancing by whole frames
  // may run a little past the time asked for.
  const double shownAt = app.engine().appTime();
  EXPECT_TRUE(test->getIsRoundShowing());
  EXPECT_FALSE(test->getOkBtn()->isVisible());
  engine::Node* mark = test->getResultMark();
  ASSERT_NE(mark, nullptr);
  auto right = app.engine().textureCache().getTextureForKey("test_right.png");
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(mark)->getTexture(), right);
  test::expectPlaced(mark, {480, 800}, 70, 58, 0.55, 0.55, "mark");
  std::vector<std::string> sounds = test::soundsOf(app);
  EXPECT_EQ(std::vector<std::string>(sounds.end() - 2, sounds.end()),
            (std::vector<std::string>{"effect:ef_btn.mp3", "effect:ef_right.mp3"}));

  // Keys, shift, space, delete and OK do nothing while the mark is up; it blinks, then fades.
  const std::size_t soundsBefore = sounds.size();
  // One tap on each kind of key; the answer, the shift state and the number of sounds must all
  // stay as they were.
  for (auto at : {keyAt('a'), kShift, kSpace, kDelete, kOk}) tapAt(app, at);
  EXPECT_EQ(test->getEnLabel()->getString(), word);
  EXPECT_FALSE(test->getIsUpperCase());
  EXPECT_EQ(test::soundsOf(app).size(), soundsBefore);
  int shown = 0, hidden = 0;
  // Stops at 1.9 s, just before the blinking ends at 2 s, and counts the frames with the mark on
  // and off. More than 3 of each shows that it blinks rather than stays or vanishes.
  while (app.engine().appTime() - shownAt < 1.9) {
    app.frames(1);
    (mark->isVisible() ? shown : hidden)++;
  }
  EXPECT_GT(shown, 3);
  EXPECT_GT(hidden, 3);
  // 2.3 s lies inside the fade from 2 to 2.5 s: the mark is still there, visible, but no longer
  // opaque.
  app.advance(2.3 - (app.engine().appTime() - shownAt));
  EXPECT_EQ(test->getResultMark(), mark) << "still fading";
  EXPECT_TRUE(mark->isVisible());
  EXPECT_LT(mark->getOpacity(), 255);
  EXPECT_TRUE(test->getIsRoundShowing());
  // Past 2.5 s the mark has gone from the screen, so the pointer kept in mark must not be followed
  // from here on.
  app.advance(2.6 - (app.engine().appTime() - shownAt));
  EXPECT_EQ(test->getResultMark(), nullptr);
  EXPECT_FALSE(test->getIsRoundShowing());
  EXPECT_TRUE(test->getOkBtn()->isVisible());
  EXPECT_EQ(test->getEnLabel()->getString(), "");
  // A right answer has no copy step, so the second question is up as soon as the mark has gone.
  EXPECT_EQ(test->getInfoLabel()->getString(), "2 / 11");
  EXPECT_EQ(test->getCnLabel()->getString(), test->getCurrentWordInfo().cnText);
}

// One scripted answer. For a right one, typed may also be "UPPER", which stands for the asked word
// in capitals with widened spaces; for an empty one, typed is not used.
struct Answer {
  enum Kind { Right, Wrong, Empty } kind;
  std::string typed;  // what a right answer is typed as ("" types the word itself)
};

TEST_F(TestKeyboardSenceTest, AWholeTestTypedOnTheKeysEndsOnTheResultScreen) {
  struct Case {
    const char* what;
    int book;
    std::map<int, bool> units;
    std::vector<Answer> answers;
    const char* percent;
  };
  // The order of questions is shuffled, so a wrong answer here has to be wrong for whichever word
  // of the unit comes up. The percentages are rounded, not cut: 2 of 3 is 66.7 and shows as 67%, 2
  // of 4 is 50%.
  const Case cases[] = {
      {"two of three",
       2,
       {{1, true}},
       {{Answer::Right, ""}, {Answer::Wrong, "ice creams"}, {Answer::Right, ""}},
       "67%"},
      {"two wrong listed in answering order",
       1,
       {{2, true}},
       {{Answer::Wrong, "rad"}, {Answer::Right, ""}, {Answer::Empty, ""}, {Answer::Right, ""}},
       "50%"},
      {"all right, typed in capitals and spaced",
       2,
       {{1, true}},
       {{Answer::Right, "UPPER"}, {Answer::Right, "UPPER"}, {Answer::Right, "UPPER"}},
       "100%"},
      {"words the keyboard cannot type",
       3,
       {{1, true}},
       {{Answer::Wrong, "cafe"},
        {Answer::Wrong, "no."},
        {Answer::Empty, ""},
        {Answer::Wrong, "onceuponatimeinafarawaylandxxxx"}},
       "0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app;
    TestKeyboardSence* test = openTest(app, c.book, c.units, 1);
    ASSERT_NE(test, nullptr);
    const int n = static_cast<int>(c.answers.size());
    ASSERT_EQ(test->getQuestionCount(), n);
    std::vector<std::pair<int, std::string>> wrong;  // question number, typed
    for (int p = 1; p <= n; ++p) {
      EXPECT_EQ(test->getInfoLabel()->getString(), std::to_string(p) + " / " + std::to_string(n));
      const Answer& a = c.answers[p - 1];
      std::string word = test->getCurrentWordInfo().enText;
      std::string typed = a.kind == Answer::Empty ? "" : a.typed;
      if (a.kind == Answer::Right && a.typed.empty()) typed = word;
      if (a.kind == Answer::Right && a.typed == "UPPER") {
        typed.clear();
        for (char ch : word) {
          // Two spaces here and the word's own added by the next line make three, so "ice cream"
          // is typed as "ICE   CREAM" and must still count as right.
          if (ch == ' ') typed += "  ";
          typed += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        }
      }
      typeByTaps(app, typed);
      // The longest wrong answer has 31 characters; its last x is refused by the keyboard, so the
      // expected text loses it too.
      typed.resize(std::min<std::size_t>(typed.size(), 30));  // the answer stops at 30
      ASSERT_EQ(test->getEnLabel()->getString(), typed);
      // Keeps the question's number and not its position, because the screen's map of wrong
      // questions and its question map go by number.
      if (a.kind != Answer::Right) wrong.push_back({test->getOrderMap().at(p), typed});
      tapAt(app, kOk);
      EXPECT_EQ(test::soundsOf(app).back(),
                a.kind == Answer::Right ? "effect:ef_right.mp3" : "effect:ef_wrong.mp3");
      app.advance(kMarkSeconds);
      // A wrong answer is followed by the copy step, skipped here.
      EXPECT_EQ(test->getIsCopying(), a.kind != Answer::Right);
      // The round waits in the copy step, so without this tap the next question would not come.
      if (a.kind != Answer::Right) tapAt(app, kSkip);
    }
    ASSERT_TRUE(test->getIsFinished());
    EXPECT_FALSE(test->getOkBtn()->isVisible());
    EXPECT_EQ(test->getInfoLabel()->getString(), std::to_string(n) + " / " + std::to_string(n));
    const int wrongs = static_cast<int>(wrong.size());
    EXPECT_EQ(test->getWrongCount(), wrongs);
    // Rows 1 to 4 hold the questions asked, the right ones, the wrong ones and the percentage.
    std::map<int, std::string> values;
    for (const auto& [row, label] : test->getResultValues()) values[row] = label->getString();
    EXPECT_EQ(values, (std::map<int, std::string>{{1, std::to_string(n)},
                                                  {2, std::to_string(n - wrongs)},
                                                  {3, std::to_string(wrongs)},
                                                  {4, c.percent}}));
    // The screen numbers its mistakes from 1 in the order they were answered, while the vector
    // here starts at 0.
    for (int i = 1; i <= wrongs; ++i) {
      EXPECT_EQ(test->getWrongQuestionMap().at(i), wrong[i - 1].first) << i;
      EXPECT_EQ(test->getWrongAnswerMap().at(i), wrong[i - 1].second) << i;
    }
    auto* list = dynamic_cast<engine::ListView*>(test->getWrongList());
    // Without a mistake no list is built at all, so the checks on its rows do not apply.
    if (wrongs == 0) {
      EXPECT_EQ(list, nullptr);
      continue;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), static_cast<std::size_t>(wrongs));
    for (int i = 1; i <= wrongs; ++i) {
      // A row: the button, then the meaning, the word and what was typed, its letters one by
      // one (a missing one shown as an underscore).
      std::vector<std::string> texts;
      const engine::Node* row = list->getItem(i - 1);
      for (const auto& child : row->getChildren()) {
        if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
          texts.push_back(label->getString());
      }
      const engine::Node* typedLine = row->getChildByName("typed");
      ASSERT_NE(typedLine, nullptr);
      std::string typedText = letterLineText(*typedLine);
      // The keyboard has no underscore key, so this takes out the placeholders for missing letters
      // and nothing that was typed; an empty answer comes back as an empty text.
      std::erase(typedText, '_');
      texts.push_back(typedText);
      const WordInfo& w = test->getQuestionMap().at(wrong[i - 1].first);
      EXPECT_EQ(texts, (std::vector<std::string>{w.cnText, w.enText, wrong[i - 1].second})) << i;
    }
    // Only the back button (and the round again, over space and delete) works now.
    std::size_t sounds = test::soundsOf(app).size();
    for (auto at : {keyAt('q'), kShift, kOk}) tapAt(app, at);
    EXPECT_EQ(test::soundsOf(app).size(), sounds);
  }
}

// The result's frame: no key of the keyboard beside the panel, and at 100 % a line of praise
// where the list's title would stand over an empty table.
TEST_F(TestKeyboardSenceTest, TheResultHidesTheKeyboardAndPraisesARoundWithoutAMistake) {
  // The colour of the praise line. The loop below counts exact matches, so pixels blended at the
  // letters' edges are left out.
  constexpr engine::Color kPraise{255, 214, 90, 255};
  for (const int wrong : {0, 1}) {
    SCOPED_TRACE(std::to_string(wrong) + " wrong");
    AppHarness app;
    TestKeyboardSence* test = openTest(app, 2, {{1, true}}, 1);
    ASSERT_NE(test, nullptr);
    const int n = test->getQuestionCount();
    for (int p = 1; p <= n; ++p) {
      // "zz" is none of the three words of book 2, so it is wrong whichever is asked; with wrong
      // at 1 it is typed for the first question alone.
      typeByTaps(app, p <= wrong ? "zz" : test->getCurrentWordInfo().enText);
      tapAt(app, kOk);
      app.advance(kMarkSeconds);
      if (p <= wrong) tapAt(app, kSkip);
    }
    ASSERT_TRUE(test->getIsFinished());
    app.frames(1);
    auto frame = app.drawnFrame();
    ASSERT_TRUE(frame.has_value());
    const engine::Size win = app.engine().director().getWinSize();
    // Reads a pixel at percentages of the window, so the layout constants of the keys can be
    // passed as they are.
    auto at = [&](double px, double py) {
      return app.pixelAt(*frame, {static_cast<float>(win.width * px / 100),
                                  static_cast<float>(win.height * py / 100)});
    };
    // Under the cover the keys' places show the background as a corner of the window does.
    const engine::Color background = at(1, 1);
    for (auto [x, y] : {kShift, kOk}) EXPECT_EQ(at(x, y), background) << x << " " << y;
    // The list's title band (y 39 %) is drawn or, without a mistake, left to the panel.
    const engine::Color panel = at(20, 45);
    // Works both ways: without a mistake the band must have the panel's colour, and with one it
    // must differ from it.
    EXPECT_EQ(at(50, 39) == panel, wrong == 0);
    int praise = 0;
    for (int y = 0; y < frame->height; ++y)
      for (int x = 0; x < frame->width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * frame->width + x) * 4;
        praise += frame->rgba[i] == kPraise.r && frame->rgba[i + 1] == kPraise.g &&
                  frame->rgba[i + 2] == kPraise.b;
      }
    if (wrong == 0)
      EXPECT_GT(praise, 100) << "the praise line";
    else
      EXPECT_EQ(praise, 0);
  }
}

TEST_F(TestKeyboardSenceTest, TypeTwoPlaysTheRecordingAtEachQuestionAndOnThePlayButton) {
  AppHarness app;
  TestKeyboardSence* test = openTest(app, 1, kUnits1And3, 2);
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->getCnLabel(), nullptr);
  ASSERT_NE(test->getPlayBtn(), nullptr);
  test::expectPlaced(test->getPlayBtn(), {480, 800}, 50, 70, 0.4, 0.4, "play");
  // The sound line of the word asked now, for example music:b1_w3_2.mp3 for word 2 of unit 3. It
  // has to be called at the moment the recording is due, since its result changes with the
  // question.
  auto recording = [&] {
    WordInfo w = test->getCurrentWordInfo();
    return "music:b1_w" + std::to_string(w.unitNum) + "_" + std::to_string(w.wordNum) + ".mp3";
  };
  // The first question speaks its word as the screen opens, before any tap.
  std::vector<std::string> expected = {recording()};
  tapAt(app, kPlay);
  expected.push_back(recording());
  // Each turn adds two recordings, the copy step's and the next question's, so with the opening
  // and the play button there are 2 + 3 * 2 = 8.
  for (int p = 1; p <= 3; ++p) {
    tapAt(app, kOk);  // an empty answer: wrong
    app.advance(kMarkSeconds);
    expected.push_back(recording());  // the copy step speaks the word again
    tapAt(app, kSkip);
    expected.push_back(recording());
  }
  std::vector<std::string> music;
  for (const std::string& s : test::soundsOf(app))
    if (s.rfind("music:", 0) == 0) music.push_back(s);
  EXPECT_EQ(music, expected);
  EXPECT_EQ(test->getCurrentPos(), 4);
  // While a mark is up the play button does nothing either.
  tapAt(app, kOk);
  tapAt(app, kPlay);
  // The mark from the OK just tapped is still up, so the count stays at 8.
  EXPECT_EQ(app.traceEvents("music").size(), expected.size());
}

TEST_F(TestKeyboardSenceTest, NoWordsShowTheResultAtOnceWithoutAQuestion) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    AppHarness app;
    // Both units of book 4 are chosen and neither has a word, so there is nothing to ask.
    TestKeyboardSence* test = openTest(app, 4, {{1, true}, {2, true}}, type);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->getQuestionCount(), 0);
    EXPECT_TRUE(test->getIsFinished());
    EXPECT_FALSE(test->getOkBtn()->isVisible());
    EXPECT_EQ(test->getInfoLabel()->getString(), "0 / 0");
    // Type 2 has no meaning label, so this check applies to type 1.
    if (test->getCnLabel()) {
      EXPECT_EQ(test->getCnLabel()->getString(), "");
    }
    EXPECT_TRUE(app.traceEvents("music").empty());
    std::map<int, std::string> values;
    for (const auto& [row, label] : test->getResultValues()) values[row] = label->getString();
    // With no questions the percentage has nothing to divide by, and the screen must show 0%.
    EXPECT_EQ(values, (std::map<int, std::string>{{1, "0"}, {2, "0"}, {3, "0"}, {4, "0%"}}));
    EXPECT_EQ(test->getWrongList(), nullptr);
    tapAt(app, kOk);
    typeByTaps(app, "a");
    // OK and the letter keys stay silent on the result; the back key just below still has to work.
    EXPECT_TRUE(test::soundsOf(app).empty());
    app.back();
    EXPECT_TRUE(app.untilScene("TestOptionSence", 2));
  }
}

TEST_F(TestKeyboardSenceTest, BackLeavesInEveryStateAndStopsTheRecording) {
  enum State { Answering, MarkShown, Finished };
  for (State state : {Answering, MarkShown, Finished}) {
    for (bool key : {false, true}) {
      SCOPED_TRACE(std::to_string(state) + (key ? " key" : " button"));
      AppHarness app;
      // Recordings long enough to be still playing when back is pressed.
      for (int w = 1; w <= 3; ++w) {
        std::string name = "words/b2_w1_" + std::to_string(w) + ".mp3";
        // The files must be in place before openTest, because type 2 plays the first recording as
        // soon as the screen is up.
        ASSERT_TRUE(test::writeMp3(app.resources().path() + name, 5));
      }
      TestKeyboardSence* test = openTest(app, 2, {{1, true}}, 2);
      ASSERT_NE(test, nullptr);
      // An empty answer puts up the mark, which is the whole of the MarkShown state and the start
      // of the Finished one.
      if (state != Answering) tapAt(app, kOk);
      if (state == Finished) {
        for (int p = 1; p <= 3; ++p) {
          // The first question was already answered above; a second OK under its mark would do
          // nothing.
          if (p > 1) tapAt(app, kOk);
          app.advance(kMarkSeconds);
          tapAt(app, kSkip);  // past the copy step of the wrong answer
        }
        ASSERT_TRUE(test->getIsFinished());
      }
      // Something must be playing, or the stop checked below would prove nothing. In the Finished
      // state it is the recording from the last copy step.
      ASSERT_TRUE(app.engine().audio().isBackgroundMusicPlaying());
      const std::size_t music = app.traceEvents("music").size();
      const std::size_t stops = app.traceEvents("music-stop").size();
      if (key)
        app.back();
      else
        tapAt(app, kBack);
      // A failed assertion inside the helper would leave the helper alone; the wrapper makes it
      // end this test as well.
      ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "TestOptionSence", "fade"));
      EXPECT_EQ(test::soundsOf(app).back(), "effect:ef_btn.mp3");
      EXPECT_EQ(app.traceEvents("music-stop").size(), stops + 1);
      EXPECT_FALSE(app.engine().audio().isBackgroundMusicPlaying());
      EXPECT_TRUE(app.untilScene("TestOptionSence", 2));
      // The book goes back to the option screen through a static, which openTest resets at every
      // boot, so the 2 comes from this pass of the loop.
      EXPECT_EQ(TestOptionSence::handOver.bookIndex, 2);
      // A mark left behind puts no next question: no recording after leaving.
      app.advance(kMarkSeconds);
      EXPECT_EQ(app.traceEvents("music").size(), music);
    }
  }
}

}  // namespace
}  // namespace wf
