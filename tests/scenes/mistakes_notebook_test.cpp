// The spelling test teaching from mistakes: the copy step, twin answers, the result's stars and
// round again, the notebook written on every answer and its review from the book menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "content/book_words.h"
#include "content/content_keys.h"
#include "content/notebook.h"
#include "content/word_dictionary.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/list_view.h"
#include "library/package_installer.h"
#include "progress/events.h"
#include "progress/notebook_store.h"
#include "progress/schema.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/tests/letter_comparison.h"
#include "spelling_fixture.h"
#include "support/scoped_time_zone.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;
using test::keyAt;
using test::tapAt;
using test::typeByTaps;

// Noon, UTC (the tests run with TZ=UTC): the next local day starts 12 hours later.
constexpr double kNoon = 1779969600;
// The tests wait 2.6 s after OK, so a mark lasting 2.5 s has surely ended and the scene has moved
// on, with 0.1 s to spare for frame rounding.
constexpr double kMarkSeconds = 2.5 + 0.1;
const engine::Size kWindow{480, 800};

// Every test runs with the local zone set to UTC, because due times fall on local midnights and
// the expected values are worked out from kNoon by plain arithmetic.
class MistakesNotebookTest : public ::testing::Test {
 protected:
  test::ScopedTimeZone utc_{"UTC"};
};

// Boots the app on one spelling test and returns its layer, or null when booting fails, so callers
// assert on the result before using it. The scene goes in as a factory that copies its arguments;
// it is created only when the boot helper calls it. The layer belongs to the running scene, so the
// pointer is of no use once that scene is replaced.
TestKeyboardSence* openTest(AppHarness& app, int book, std::map<int, bool> units, int type,
                            double now = kNoon) {
  auto make = [=] { return TestKeyboardSence::createScene(book, units, type); };
  if (!test::bootSpelling(app, make, now)) return nullptr;
  return app.runningLayer<TestKeyboardSence>();
}

// Answers the current question with `typed` and waits out the mark.
void answer(AppHarness& app, const std::string& typed) {
  // An empty `typed` presses OK on an empty box, which the tests use as a sure wrong answer. After
  // a wrong answer this returns with the copy step on screen, so the caller has to copy the word
  // or skip before answering again.
  typeByTaps(app, typed);
  tapAt(app, test::kOkKey);
  app.advance(kMarkSeconds);
}

// Picks the recordings out of all sounds played, in playing order, and cuts off the six characters
// of "music:". Effects such as ef_right.mp3 are left out, so back() is the last word spoken
// whatever effect followed it.
std::vector<std::string> musicOf(AppHarness& app) {
  std::vector<std::string> music;
  for (const std::string& s : test::soundsOf(app))
    if (s.rfind("music:", 0) == 0) music.push_back(s.substr(6));
  return music;
}

// Builds the file name from book, unit and word number: word 3 of unit 2 in book 1 gives
// b1_w2_3.mp3.
std::string recordingOf(const WordInfo& w, int book) {
  return "b" + std::to_string(book) + "_w" + std::to_string(w.unitNum) + "_" +
         std::to_string(w.wordNum) + ".mp3";
}

// The texts of a line's letters with their colours, and whether any stroke crosses it.
struct Shown {
  std::vector<std::pair<std::string, engine::Color>> letters;
  bool struck = false;
};
// Reads the direct children of a line in order. A label counts as a letter and anything else as a
// stroke, so `struck` tells that a stroke exists but not which letter it crosses. A null line
// gives no letters and no stroke.
Shown shownLetters(const engine::Node* line) {
  Shown shown;
  if (!line) return shown;
  for (const auto& child : line->getChildren()) {
    if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
      shown.letters.push_back({label->getString(), label->getTextColor()});
    else
      shown.struck = true;
  }
  return shown;
}

TEST_F(MistakesNotebookTest, AWrongAnswerIsFollowedByTheCopyStepUntilCopiedOrSkipped) {
  AppHarness app;
  TestKeyboardSence* test = openTest(app, 1, {{1, true}}, 1);
  ASSERT_NE(test, nullptr);
  // A copy is taken because the checks below still need this word after the test has moved on to
  // the next one.
  const WordInfo first = test->getCurrentWordInfo();
  // The word with its first letter left out and an extra one at the end.
  const std::string typed = first.enText.substr(1) + "x";
  // For a word such as "cat" this types "atx". The word line should then read c, a, t with only
  // the c in the wrong colour, and the typed line _, a, t, x with the gap and the x in the wrong
  // colour.
  answer(app, typed);
  ASSERT_TRUE(test->getIsCopying());
  EXPECT_EQ(test->getWrongCount(), 1);
  // The position stays at 1 during the copy step; it moves on only when the word is copied or
  // skipped.
  EXPECT_EQ(test->getCurrentPos(), 1);
  EXPECT_FALSE(test->getCnLabel()->isVisible()) << "the prompt makes room";
  EXPECT_EQ(test->getEnLabel()->getString(), "");
  EXPECT_TRUE(test->getOkBtn()->isVisible());
  test::expectPlaced(test->getSkipBtn(), kWindow, 88, 84, 0.5, 0.5, "skip");
  EXPECT_TRUE(test->getSkipBtn()->isVisible());
  EXPECT_LE(test->getSkipBtn()->getBoundingBox().size.width, 80.01f);
  // The whole list is compared, so it also proves that type 1 did not speak the word when the
  // question was put.
  EXPECT_EQ(musicOf(app), std::vector<std::string>{recordingOf(first, 1)})
      << "the copy speaks the word, in type 1 too";

  // The comparison stands where the prompt was, within x 10-90 %.
  const LetterComparison& comparison = test->getComparison();
  ASSERT_NE(comparison.node(), nullptr);
  // 240 and 560 are 50 % of the window's 480 and 70 % of its 800.
  EXPECT_NEAR(comparison.node()->getPositionX(), 240, 0.01);
  EXPECT_NEAR(comparison.node()->getPositionY(), 560, 0.01);
  test::expectPlaced(comparison.plate(), kWindow, 50, 70, 0.8, 0.42, "the plate");
  // Y grows upwards, so the plate's lower edge has to lie above the answer box's upper edge for
  // the two not to overlap.
  EXPECT_GT(comparison.plate()->getBoundingBox().minY(),
            test->getAnswerBox()->getBoundingBox().maxY());
  const Shown word = shownLetters(comparison.wordLine());
  const Shown copy = shownLetters(comparison.typedLine());
  // The word line has one label per letter of the word and no place for the extra x, which appears
  // in the typed line alone.
  ASSERT_EQ(word.letters.size(), first.enText.size());
  EXPECT_EQ(letterLineText(*comparison.wordLine()), first.enText);
  EXPECT_EQ(word.letters.front().second, kOnLight.wrong);
  EXPECT_EQ(copy.letters.front(), std::make_pair(std::string("_"), kOnLight.wrong));
  EXPECT_EQ(copy.letters.back(), std::make_pair(std::string("x"), kOnLight.wrong));
  EXPECT_TRUE(copy.struck);
  // Starts at 1 because letter 0 is the one left out; the letters after it must still be matched
  // although each was typed one place earlier.
  for (std::size_t i = 1; i < first.enText.size(); ++i)
    EXPECT_EQ(word.letters[i].second, kOnLight.right) << i;

  // The keys work; a wrong copy shows its own comparison and empties the box again.
  typeByTaps(app, "zz");
  EXPECT_EQ(test->getEnLabel()->getString(), "zz");
  // The checks follow the tap directly: a copy is judged at once, without the wait that a marked
  // answer needs.
  tapAt(app, test::kOkKey);
  EXPECT_EQ(test::soundsOf(app).back(), "effect:ef_wrong.mp3");
  EXPECT_TRUE(test->getIsCopying());
  EXPECT_EQ(letterLineText(*test->getComparison().wordLine()), first.enText);
  std::string shownCopy = letterLineText(*test->getComparison().typedLine());
  // Underscores stand for letters left out, and how many there are depends on the word. Without
  // them only the typed letters remain, whichever word was asked.
  std::erase(shownCopy, '_');
  EXPECT_EQ(shownCopy, "zz");
  EXPECT_EQ(test->getEnLabel()->getString(), "");
  // A right copy (capitals and spaces as the answer check allows) puts the next question.
  std::string upper = first.enText;
  // The shift holds for a to z only, so the fixture's word must be written in small letters
  // without spaces.
  for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
  typeByTaps(app, upper);
  tapAt(app, test::kOkKey);
  EXPECT_EQ(test::soundsOf(app).back(), "effect:ef_right.mp3");
  EXPECT_FALSE(test->getIsCopying());
  EXPECT_EQ(test->getComparison().node(), nullptr);
  EXPECT_FALSE(test->getSkipBtn()->isVisible());
  EXPECT_TRUE(test->getCnLabel()->isVisible());
  EXPECT_EQ(test->getCurrentPos(), 2);
  EXPECT_EQ(test->getCnLabel()->getString(), test->getCurrentWordInfo().cnText);
  EXPECT_EQ(test->getWrongCount(), 1) << "the copy never changes the score";

  // The skip button, where nothing else is hit in the copy step, goes on at once.
  answer(app, "q");
  ASSERT_TRUE(test->getIsCopying());
  tapAt(app, test::kSkipButton);
  EXPECT_FALSE(test->getIsCopying());
  EXPECT_EQ(test->getCurrentPos(), 3);
  // Outside the copy step the skip button is not there to touch.
  const std::size_t sounds = test::soundsOf(app).size();
  // The sounds are counted before the tap, so even a click from a hidden button would show up as a
  // difference.
  tapAt(app, test::kSkipButton);
  EXPECT_EQ(test->getCurrentPos(), 3);
  EXPECT_EQ(test::soundsOf(app).size(), sounds);
  // Copies are no answers: two answers traced, both wrong.
  EXPECT_EQ(app.countEvents("answer"), 2u);
  EXPECT_EQ(app.countEvents("answer", {{"right", false}}), 2u);
}

TEST_F(MistakesNotebookTest, AComparisonTooWideIsDrawnSmallerWithinTheWindowsMiddle) {
  AppHarness app;
  // Book 3 unit 1 of the fixture must hold a word of at least 20 letters, since the loop below
  // answers and skips until one comes up.
  TestKeyboardSence* test = openTest(app, 3, {{1, true}}, 1);
  ASSERT_NE(test, nullptr);
  while (test->getCurrentWordInfo().enText.size() < 20)
    answer(app, ""), tapAt(app, test::kSkipButton);
  // These 29 letters make the typed line wide as well, so that both lines put the scaling to the
  // test.
  answer(app, "onceuponatimeinafarawaylandxx");
  ASSERT_TRUE(test->getIsCopying());
  const engine::Node* node = test->getComparison().node();
  ASSERT_NE(node, nullptr);
  for (const engine::Node* line :
       {test->getComparison().wordLine(), test->getComparison().typedLine()}) {
    // The box is in the comparison node's own coordinates, so its edges are scaled and then moved
    // by the node's position. With a scale of 0.5, an edge at -300 lands at 240 - 150 = 90 in the
    // window.
    const engine::Rect box = line->getBoundingBox();
    const float left = node->getPositionX() + box.minX() * node->getScaleX();
    const float right = node->getPositionX() + box.maxX() * node->getScaleX();
    // 48 and 432 are 10 % and 90 % of the window's width of 480; the 384 below is the distance
    // between them. Half a unit is allowed for rounding.
    EXPECT_GE(left, 48 - 0.5f);
    EXPECT_LE(right, 432 + 0.5f);
    EXPECT_LT(right - left, 384);
  }
}

// Another word of the book with a meaning in common (type 1), or with the same sound (type 2),
// is right, in the shipped catalogue.
TEST_F(MistakesNotebookTest, TwinWordsOfTheShippedBooksAreMarkedRight) {
  struct Case {
    int book, unit, type;
    const char* asked;
    const char* typed;
  };
  const Case cases[] = {{1, 1, 1, "goodbye", "bye"}, {7, 7, 2, "sun", "son"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AppHarness app;
    ASSERT_TRUE(test::bootShipped(app));
    std::string error;
    app.settings().migrate(progressSchema(), error);
    ASSERT_EQ(error, "");
    test::showNow(app, TestKeyboardSence::createScene(c.book, {{c.unit, true}}, c.type));
    TestKeyboardSence* test = app.runningLayer<TestKeyboardSence>();
    ASSERT_NE(test, nullptr);
    while (test->getCurrentWordInfo().enText != c.asked) {
      ASSERT_FALSE(test->getIsFinished()) << c.asked << " is never asked";
      answer(app, "");
      tapAt(app, test::kSkipButton);
    }
    const int wrongBefore = test->getWrongCount();
    typeByTaps(app, c.typed);
    tapAt(app, test::kOkKey);
    EXPECT_EQ(test::soundsOf(app).back(), "effect:ef_right.mp3");
    EXPECT_EQ(test->getWrongCount(), wrongBefore);
    EXPECT_EQ(
        app.countEvents(
            "answer", {{"word", c.asked}, {"typed", c.typed}, {"right", true}, {"source", "test"}}),
        1u);
    app.advance(kMarkSeconds);
    EXPECT_FALSE(test->getIsCopying());
  }
}

TEST_F(MistakesNotebookTest, EveryAnswerIsTracedAndEveryWrongOneKeptInTheNotebook) {
  AppHarness app;
  TestKeyboardSence* test = openTest(app, 1, {{2, true}}, 1);
  ASSERT_NE(test, nullptr);
  std::vector<WordInfo> asked;
  for (int p = 1; p <= 4; ++p) {
    asked.push_back(test->getCurrentWordInfo());
    answer(app, p % 2 ? "Rad" : asked.back().enText);
    if (test->getIsCopying()) tapAt(app, test::kSkipButton);
  }
  const auto answers = app.traceEvents("answer");
  ASSERT_EQ(answers.size(), 4u);
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE(p);
    const bool right = p % 2 == 0;
    EXPECT_TRUE(test::hasFields(answers[p - 1], {{"book", 1},
                                                 {"unit", 2},
                                                 {"word", asked[p - 1].enText},
                                                 {"typed", right ? asked[p - 1].enText : "Rad"},
                                                 {"right", right},
                                                 {"source", "test"}}));
  }
  const auto writes = app.traceEvents("notebook");
  ASSERT_EQ(writes.size(), 2u) << "right answers outside a review write nothing";
  const double due = kNoon + 43200;
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(test::hasFields(
        writes[i], {{"book", 1}, {"unit", 2}, {"word", asked[2 * i].enText}, {"box", 1}}));
    EXPECT_EQ(writes[i].at("due").asDouble(), due) << "the next local midnight, in full";
  }
  std::vector<NotebookEntry> stored;
  std::string error;
  ASSERT_TRUE(readDueEntries(
      app.settings(), 1, bookWordKeys(app.engine().configuration().getMap(kWordDictionaryKey), 1),
      static_cast<WallSeconds>(due), 20, stored, error));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].word, asked[0].enText);
  EXPECT_EQ(stored[0].typed, "Rad");
  EXPECT_EQ(stored[1].word, asked[2].enText);
}

TEST_F(MistakesNotebookTest, TheResultShowsStarsWholeRowsAndARoundAgainOfTheWrongWords) {
  // Unit 1 has five words. One wrong of five leaves 80 % right and two stars, two wrong leave 60 %
  // and one star, and five wrong of eleven leave about 55 % and none. Three stars are shown for a
  // test without a mistake.
  struct Case {
    int book;
    std::map<int, bool> units;
    int wrong;
    int stars;
  };
  // Book 1 unit 3 has six words, units 1 and 3 eleven.
  const Case cases[] = {{1, {{3, true}}, 0, 3},
                        {1, {{1, true}}, 1, 2},
                        {1, {{1, true}}, 2, 1},
                        {1, {{1, true}, {3, true}}, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrong);
    AppHarness app;
    TestKeyboardSence* test = openTest(app, c.book, c.units, 2);
    ASSERT_NE(test, nullptr);
    std::vector<std::string> wrongWords;
    // The first c.wrong questions are answered with an empty box and the others with their word,
    // so the wrong words are known whatever order the test asks in.
    for (int p = 1; p <= test->getQuestionCount(); ++p) {
      const std::string word = test->getCurrentWordInfo().enText;
      if (p <= c.wrong) wrongWords.push_back(word);
      answer(app, p <= c.wrong ? "" : word);
      if (test->getIsCopying()) tapAt(app, test::kSkipButton);
    }
    ASSERT_TRUE(test->getIsFinished());
    EXPECT_EQ(test->getStars(), c.stars);
    EXPECT_EQ(app.countEvents("effect", {{"file", "ef_fanfare.mp3"}}), c.stars > 0 ? 1u : 0u);
    // The panel's top stays below the back button; the stars stand between it and the first
    // caption.
    const auto* panel = test::childWithPicture(*test, app, "result_listbg.png");
    ASSERT_NE(panel, nullptr);
    const engine::Rect panelBox = panel->getBoundingBox();
    EXPECT_LT(panelBox.maxY(), test->getBackBtn()->getBoundingBox().minY());
    test::expectPlaced(test->getBackBtn(), kWindow, 10, 84, 0.55, 0.55, "back");
    // Without a mistake there is nothing to repeat or list, so the checks below do not apply to
    // this case.
    if (c.wrong == 0) {
      EXPECT_EQ(test->getAgainBtn(), nullptr);
      continue;
    }
    auto* list = dynamic_cast<engine::ListView*>(test->getWrongList());
    ASSERT_NE(list, nullptr);
    // The list shows whole rows only: its height is a whole number of rows.
    const float rowHeight = list->getItem(0)->getContentSize().height;
    // Dividing by the first item's height gives the rows in view. At least three are expected even
    // when a single wrong word is listed, so the list's height does not shrink to its items.
    const float rows = list->getContentSize().height / rowHeight;
    EXPECT_FLOAT_EQ(rows, std::round(rows));
    EXPECT_GE(rows, 3);
    EXPECT_EQ(list->getItemCount(), static_cast<std::size_t>(c.wrong));
    EXPECT_GT(list->getBoundingBox().minY(), panelBox.minY());
    // Round again: only the wrong words, the same type, back to the set-up.
    engine::Sprite* again = test->getAgainBtn();
    ASSERT_NE(again, nullptr);
    test::expectPlaced(again, kWindow, 50, 9, 0.5, 0.5, "again");
    EXPECT_LT(again->getBoundingBox().maxY(), panelBox.minY());
    tapAt(app, test::kAgainButton);
    ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "TestKeyboardSence", "fade"));
    // The fade has to finish before the new test is the running layer. The old scene has been
    // replaced by then, so `test` is only compared from here on; the wrong words were kept as
    // strings for this reason.
    app.advance(1.1);
    auto* next = app.runningLayer<TestKeyboardSence>();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, test);
    EXPECT_EQ(next->getQuestionCount(), c.wrong);
    // A multiset ignores the order in which the new round asks, yet still notices a word that is
    // missing or asked twice.
    std::multiset<std::string> words;
    for (const auto& [n, w] : next->getQuestionMap()) words.insert(w.enText);
    EXPECT_EQ(words, std::multiset<std::string>(wrongWords.begin(), wrongWords.end()));
    EXPECT_NE(next->getPlayBtn(), nullptr) << "type 2 again";
    answer(app, "");
    EXPECT_EQ(app.countEvents("answer", {{"source", "again"}}), 1u);
    app.back();
    EXPECT_TRUE(app.untilScene("TestOptionSence", 2));
  }
}

// A wrong answer of a test in book 1 stored as the spelling test stores it.
bool wrongAnswer(AppHarness& app, int unit, const std::string& word, const std::string& typed,
                 double when) {
  AnswerEvent answer;
  answer.word.book = 1;
  answer.word.unit = unit;
  answer.word.word = word;
  answer.typed = typed;
  answer.when = when;
  AnswerStored stored;
  std::string error;
  const bool ok = storeAnswer(app.settings(), answer, stored, error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

// Makes each word one of book 1's (appended to its unit) where the fixture lacks it.
void addToBook(AppHarness& app, const std::vector<std::pair<int, std::string>>& words) {
  engine::ValueMap dict = app.engine().configuration().getMap(kWordDictionaryKey);
  const std::vector<WordKey> have = bookWordKeys(dict, 1);
  for (const auto& [unit, word] : words) {
    if (std::find(have.begin(), have.end(), WordKey{unit, word}) != have.end()) continue;
    const int n = dictInt(dict, wordNumKey(1, unit)) + 1;
    dict[wordNumKey(1, unit)] = engine::Value(n);
    dict[wordEnKey(1, unit, n)] = engine::Value(word);
    dict[wordCnKey(1, unit, n)] = engine::Value("词");
  }
  app.engine().configuration().set(kWordDictionaryKey, engine::Value(std::move(dict)));
}

// The book menu of book 1 with the notebook written as given (each word made one of the
// book's), `now` the time of day; `strays` are notebook rows of words the book does not have.
BookMenuSence* openMenuWithNotebook(AppHarness& app, double now,
                                    const std::vector<std::pair<int, std::string>>& wrongAt,
                                    const std::vector<std::pair<int, std::string>>& strays = {}) {
  auto make = [] { return BookMenuSence::createScene(1); };
  // The notebook is written before the menu is built: boot on a blank scene first.
  resetHandOverStatics();
  test::writeSpellingFixture(app.resources());
  app.setWallClockAtLaunch(now);
  if (!app.bootEngine() || !app.loadCatalogue()) return nullptr;
  addToBook(app, wrongAt);
  std::string error;
  app.settings().migrate(progressSchema(), error);
  for (const auto& [unit, word] : wrongAt) {
    if (!wrongAnswer(app, unit, word, "x", now - 86400)) return nullptr;
  }
  for (const auto& [unit, word] : strays) {
    if (!wrongAnswer(app, unit, word, "x", now - 86400)) return nullptr;
  }
  app.engine().director().setAnimationInterval(1.0 / 30);
  app.engine().director().runWithScene(make());
  app.frames(1);
  return app.runningLayer<BookMenuSence>();
}

TEST_F(MistakesNotebookTest, TheNotebookEntersSixthWithItsBadge) {
  AppHarness app;
  BookMenuSence* menu = openMenuWithNotebook(app, kNoon, {{1, "cat"}, {3, "six"}});
  ASSERT_NE(menu, nullptr);
  engine::Button* notebook = menu->getNotebookBtn();
  ASSERT_NE(notebook, nullptr);
  // The button starts one whole window width to the right of its resting place: 480 * 1.84 = 883.2
  // against 480 * 0.84 = 403.2.
  EXPECT_NEAR(notebook->getPositionX(), 480 * 1.84, 0.01);
  EXPECT_NEAR(notebook->getPositionY(), 800 * 0.56, 0.01);
  ASSERT_TRUE(menu->getBadge()->isVisible());
  EXPECT_EQ(menu->getBadgeLabel()->getString(), "2");
  // Still on its way when entry 5 has just arrived; at rest 0.25 s later.
  app.advance(1.1 + 5 * 0.25 + 0.02);
  EXPECT_GT(notebook->getPositionX(), 480 * 0.84 + 1);
  app.advance(0.3);
  EXPECT_NEAR(notebook->getPositionX(), 480 * 0.84, 0.01);
  EXPECT_NEAR(notebook->getPositionY(), 800 * 0.56, 0.01);
  // It pulses like the entries, around scale 0.5.
  const float s = notebook->getScaleX() / (480.0f / 480 * 0.5f);
  EXPECT_GE(s, 0.99f);
  EXPECT_LE(s, 1.11f);
}

TEST_F(MistakesNotebookTest, BadgeCountsOnlyWhatIsDueAndStopsAtNinetyNine) {
  struct Case {
    int entries;
    const char* shown;
    int strays = 0;
  };
  // Rows of words the book does not have (a damaged or old store) are not counted.
  const Case cases[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {1, "1", 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    AppHarness app;
    std::vector<std::pair<int, std::string>> words;
    for (int i = 0; i < c.entries; ++i) {
      std::string word = "w";
      word += std::to_string(i);
      words.push_back({1, word});
    }
    std::vector<std::pair<int, std::string>> strays;
    for (int i = 0; i < c.strays; ++i) {
      std::string word = "stray";
      word += std::to_string(i);
      strays.push_back({1 + i % 2, word});
    }
    BookMenuSence* menu = openMenuWithNotebook(app, kNoon, words, strays);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getBadgeLabel()->getString(), c.shown);
    EXPECT_EQ(menu->getBadge()->isVisible(), c.entries > 0);
  }
}

TEST_F(MistakesNotebookTest, WithNothingDueTheNotebookSaysWhenTheNextReviewIs) {
  struct Case {
    const char* what;
    double now;
    std::vector<std::pair<int, std::string>> words;
    const char* body;
  };
  // Written a day before `now`: due at the start of `now`'s day, so not due the day before.
  const Case cases[] = {{"empty", kNoon, {}, "错题本是空的"},
                        {"due tomorrow", kNoon - 86400, {{1, "cat"}}, "下次复习：5月28日"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app;
    BookMenuSence* menu = openMenuWithNotebook(app, c.now, {});
    ASSERT_NE(menu, nullptr);
    for (const auto& [unit, word] : c.words) {
      ASSERT_TRUE(wrongAnswer(app, unit, word, "", static_cast<double>(c.now)));
    }
    EXPECT_FALSE(menu->getBadge()->isVisible());
    app.advance(3);
    tapAt(app, {84, 56});
    app.frames(2);
    EXPECT_EQ(app.sceneName(), "BookMenuSence");
    ASSERT_TRUE(menu->isMsgShown());
    EXPECT_EQ(menu->getInstaller()->state().message.title, "今天没有要复习的单词");
    EXPECT_EQ(menu->getInstaller()->state().message.body, c.body);
    EXPECT_TRUE(menu->getInstaller()->state().message.success);
    // While it is up the notebook only plays the wrong sound; a touch on it closes it.
    tapAt(app, {84, 56});
    EXPECT_EQ(test::soundsOf(app).back(), "effect:ef_wrong.mp3");
    tapAt(app, {50, 45});
    EXPECT_FALSE(menu->isMsgShown());
  }
}

TEST_F(MistakesNotebookTest, TheReviewAsksTheDueWordsAndMovesThemUpOrBack) {
  AppHarness app;
  BookMenuSence* menu = openMenuWithNotebook(app, kNoon, {{1, "cat"}, {3, "six"}});
  ASSERT_NE(menu, nullptr);
  app.advance(3);
  tapAt(app, {84, 56});
  ASSERT_NO_FATAL_FAILURE(test::expectLastReplace(app, "TestKeyboardSence", "fade"));
  app.advance(1.1);
  TestKeyboardSence* review = app.runningLayer<TestKeyboardSence>();
  ASSERT_NE(review, nullptr);
  ASSERT_EQ(review->getQuestionCount(), 2);
  // The meaning at (50 %, 70 %) and the play button at (50 %, 79 %), scale 0.3.
  test::expectPlaced(review->getCnLabel(), kWindow, 50, 70, 0.5, 0.5, "meaning");
  test::expectPlaced(review->getPlayBtn(), kWindow, 50, 79, 0.3, 0.3, "play");
  std::vector<std::string> spoken;
  std::set<std::string> asked;
  for (int p = 1; p <= 2; ++p) {
    const WordInfo w = review->getCurrentWordInfo();
    // Both words fall due at the same time, so the test collects them in a set and does not rely
    // on which comes first.
    asked.insert(w.enText);
    EXPECT_EQ(review->getCnLabel()->getString(), w.cnText);
    // Checked before answering, because the copy step after a wrong answer plays the recording too
    // and would hide a question that was put in silence.
    EXPECT_EQ(musicOf(app).back(), recordingOf(w, 1)) << "spoken when put";
    answer(app, w.enText == "cat" ? "cat" : "sx");
    if (review->getIsCopying()) tapAt(app, test::kSkipButton);
  }
  EXPECT_EQ(asked, (std::set<std::string>{"cat", "six"}));
  EXPECT_EQ(app.countEvents("answer", {{"source", "review"}}), 2u);
  std::string error;
  const auto cat = readEntry(app.settings(), 1, 1, "cat", error);
  const auto six = readEntry(app.settings(), 1, 3, "six", error);
  ASSERT_TRUE(cat && six) << error;
  EXPECT_EQ(cat->box, 2);
  // Half a day back from noon is the start of 28 May, and two days on is midnight on 30 May. A
  // right answer thus moves "cat" from box 1 to box 2 and sets it two days ahead, counted from the
  // day's start.
  EXPECT_EQ(cat->due, static_cast<WallSeconds>(kNoon) - 43200 + 2 * 86400);
  // "sx" was wrong, so "six" stays in box 1, the lowest box these tests see.
  EXPECT_EQ(six->box, 1);
  // Here a right answer does write to the notebook, unlike in an ordinary test.
  EXPECT_EQ(app.countEvents("notebook", {{"word", "cat"}, {"box", 2}}), 1u);
  // Back goes to the book menu.
  app.back();
  EXPECT_TRUE(app.untilScene("BookMenuSence", 2));
}

}  // namespace
}  // namespace wf
