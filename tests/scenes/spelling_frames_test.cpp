// The spelling test and the review with the shipped book 1, frame by frame: every question's
// prompt and counter on the screen are what a freshly built label of the asked word draws.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/book_paths.h"
#include "content/book_words.h"
#include "content/content_keys.h"
#include "content/notebook.h"
#include "engine/engine.h"
#include "engine/storage/configuration.h"
#include "frame_check.h"
#include "progress/notebook_store.h"
#include "progress/schema.h"
#include "scenes/tests/test_keyboard_sence.h"
#include "spelling_fixture.h"
#include "words_fixture.h"

namespace wf {
namespace {

using test::AppHarness;

constexpr int kBook = 1;
constexpr double kNow = 1780000000;
constexpr double kMarkSeconds = 2.5 + 0.1;
// Where the screen shows the question: the meaning, and the counter's start.
constexpr std::pair<double, double> kPrompt{50, 70}, kCounter{6, 77.5};

bool bootBookOne(AppHarness& app) {
  app.setWallClockAtLaunch(kNow);
  if (!test::bootShipped(app)) return false;
  std::string error;
  app.settings().migrate(progressSchema(), error);
  EXPECT_EQ(error, "");
  return error.empty();
}

const engine::ValueMap& dictionary(AppHarness& app) {
  return app.engine().configuration().getMap(kWordDictionaryKey);
}

// The number of the word in its unit; 0 (and a failure) when the unit has no such word.
int numberOf(AppHarness& app, int unit, const std::string& word) {
  const engine::ValueMap& dict = dictionary(app);
  const int words = dict.at(wordNumKey(kBook, unit)).asInt();
  for (int w = 1; w <= words; ++w) {
    if (dict.at(wordEnKey(kBook, unit, w)).asString() == word) return w;
  }
  ADD_FAILURE() << word << " is not in unit " << unit;
  return 0;
}

// The catalogue's meaning of the word of that unit.
std::string meaningOf(AppHarness& app, int unit, const std::string& word) {
  const int w = numberOf(app, unit, word);
  return w > 0 ? dictionary(app).at(wordCnKey(kBook, unit, w)).asString() : "";
}

// What a round puts to the child: the meaning on the screen, the recording, or both.
struct Prompt {
  bool meaning;
  bool recording;
};

// Answers every question of the running round wrong (OK on nothing, then the copy skipped),
// and checks before each answer that the question line came and that the screen shows it:
// the counter always, the meaning when the round shows one; and that the recording played is
// the word's when the round plays it. `before` is the number of question lines before the
// round's screen was made. Gives the words asked.
std::vector<std::string> answerRoundLookingAtTheFrames(AppHarness& app, std::size_t before,
                                                       Prompt prompt, const std::string& source,
                                                       int count) {
  std::vector<std::string> asked;
  // A review asks each word answered wrong once more (as "retry"), so its total grows as the
  // round goes; the counter and the question line say the same total.
  int of = count;
  for (int n = 1; n <= of; ++n) {
    SCOPED_TRACE("question " + std::to_string(n));
    const auto questions = app.traceEvents("question");
    if (questions.size() != before + n) {
      ADD_FAILURE() << "no question line for question " << n;
      return asked;
    }
    const engine::ValueMap& q = questions.back();
    EXPECT_EQ(q.at("book").asInt(), kBook);
    EXPECT_EQ(q.at("n").asInt(), n);
    of = q.at("of").asInt();
    EXPECT_GE(of, count);
    const bool retry = q.at("source").asString() == "retry";
    EXPECT_TRUE(retry ? source == "review" : q.at("source").asString() == source)
        << q.at("source").asString();
    const std::string word = q.at("word").asString();
    if (!retry) asked.push_back(word);

    engine::Label* counter = test::labelAt(app, kCounter.first, kCounter.second);
    if (counter == nullptr) {
      ADD_FAILURE() << "no counter on the screen";
      return asked;
    }
    EXPECT_TRUE(
        test::showsAsFreshLabel(app, *counter, std::to_string(n) + " / " + std::to_string(of)));
    const int unit = q.at("unit").asInt();
    if (prompt.meaning) {
      engine::Label* meaning = test::labelAt(app, kPrompt.first, kPrompt.second);
      if (meaning == nullptr) {
        ADD_FAILURE() << "no prompt on the screen";
        return asked;
      }
      EXPECT_TRUE(test::showsAsFreshLabel(app, *meaning, meaningOf(app, unit, word))) << word;
    }
    if (prompt.recording) {
      const auto music = app.traceEvents("music");
      EXPECT_FALSE(music.empty());
      if (!music.empty()) {
        EXPECT_TRUE(music.back().at("file").asString().ends_with(
            wordRecordingName(kBook, unit, numberOf(app, unit, word))))
            << music.back().at("file").asString() << " for " << word;
      }
    }
    test::tapAt(app, test::kOkKey);
    app.advance(kMarkSeconds);
    test::tapAt(app, test::kSkipButton);
  }
  EXPECT_EQ(app.countEvents("question"), before + static_cast<std::size_t>(of));
  EXPECT_EQ(asked.size(), static_cast<std::size_t>(count)) << "each word asked first once";
  return asked;
}

int wordsOfUnit(AppHarness& app, int unit) {
  return dictionary(app).at(wordNumKey(kBook, unit)).asInt();
}

int unitsOfBookOne() {
  AppHarness app;
  if (!bootBookOne(app)) return 0;
  return dictionary(app).at(unitNumKey(kBook)).asInt();
}

// A round of each unit of book 1 of that type.
void everyUnitOfBookOne(int type) {
  const int units = unitsOfBookOne();
  ASSERT_GT(units, 0);
  for (int unit = 1; unit <= units; ++unit) {
    SCOPED_TRACE("type " + std::to_string(type) + ", unit " + std::to_string(unit));
    AppHarness app;
    ASSERT_TRUE(bootBookOne(app));
    test::showNow(app, TestKeyboardSence::createScene(kBook, {{unit, true}}, type));
    const int count = wordsOfUnit(app, unit);
    const auto asked = answerRoundLookingAtTheFrames(app, 0, {type == 1, type == 2}, "test", count);
    // Each word of the unit once.
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(),
              static_cast<std::size_t>(count));
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(SpellingFramesTest, EveryQuestionOfTypeOneShowsItsMeaningAndNumber) {
  everyUnitOfBookOne(1);
}

TEST(SpellingFramesTest, EveryQuestionOfTypeTwoPlaysItsWordAndShowsItsNumber) {
  everyUnitOfBookOne(2);
}

// The wrong words of a round come back in 再练一次 and in the notebook's review, each question
// shown as it is asked.
TEST(SpellingFramesTest, TheRoundAgainAndTheReviewShowEachQuestionAsked) {
  AppHarness app;
  ASSERT_TRUE(bootBookOne(app));
  test::showNow(app, TestKeyboardSence::createScene(kBook, {{2, true}}, 1));
  const int count = wordsOfUnit(app, 2);
  answerRoundLookingAtTheFrames(app, 0, {true, false}, "test", count);
  ASSERT_FALSE(HasFailure());

  std::size_t before = app.countEvents("question");
  test::tapAt(app, test::kAgainButton);
  app.advance(1.1);
  ASSERT_NE(app.runningLayer<TestKeyboardSence>(), nullptr);
  answerRoundLookingAtTheFrames(app, before, {true, false}, "again", count);
  ASSERT_FALSE(HasFailure());

  // The review the book menu starts two days on: every word of the unit is due.
  std::vector<NotebookEntry> due;
  std::string error;
  ASSERT_TRUE(readDueEntries(app.settings(), kBook, bookWordKeys(dictionary(app), kBook),
                             static_cast<WallSeconds>(kNow + 2 * 86400), 20, due, error))
      << error;
  std::vector<WordInfo> words = reviewWords(dictionary(app), kBook, due);
  ASSERT_EQ(words.size(), static_cast<std::size_t>(count));
  before = app.countEvents("question");
  test::showNow(app, TestKeyboardSence::createReview(kBook, std::move(words)));
  answerRoundLookingAtTheFrames(app, before, {true, true}, "review", count);
}

}  // namespace
}  // namespace wf
