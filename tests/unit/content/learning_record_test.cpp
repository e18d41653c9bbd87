/*
 * Checks how stored word marks become a progress mark and a known share, and how unit lists, round
 * scores and answer sources become text or numbers, with out-of-range input included.
 */
#include "content/learning_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/answer_source.h"

namespace wf {
namespace {

// A word matches on unit and exact spelling, so "Cat" finds nothing. "pig" has both flags set and
// reads InNotebook: the second flag wins over the first.
TEST(LearningRecordText, RowMarksAndTheKnownShare) {
  const std::vector<WordMark> marks = {{{1, 1, "cat"}, true, false},
                                       {{1, 1, "dog"}, false, false},
                                       {{1, 1, "pig"}, true, true},
                                       {{1, 2, "cat"}, false, true}};
  struct Case {
    int unit;
    const char* word;
    ProgressMark mark;
  } cases[] = {{1, "cat", ProgressMark::Right},      {1, "dog", ProgressMark::None},
               {1, "pig", ProgressMark::InNotebook}, {2, "cat", ProgressMark::InNotebook},
               {3, "cat", ProgressMark::None},       {1, "Cat", ProgressMark::None}};
  for (const Case& c : cases)
    EXPECT_EQ(progressMarkOf(marks, c.unit, c.word), c.mark) << c.unit << " " << c.word;
  // Two of the four marks count: 2 / 8 = 0.25. A total of 0 gives 0, and 2 / 1 is capped at 1.
  EXPECT_DOUBLE_EQ(knownShare(marks, 8), 0.25);
  EXPECT_DOUBLE_EQ(knownShare(marks, 0), 0);
  EXPECT_DOUBLE_EQ(knownShare(marks, 1), 1);
}

TEST(LearningRecordText, UnitsAndScores) {
  EXPECT_EQ(unitsText({}), "");
  EXPECT_EQ(unitsText({1, 3, 10}), "1,3,10");
  struct Case {
    int questions, right;
    double score;
  } cases[] = {{0, 0, 0}, {4, 3, 75}, {3, 3, 100}, {5, 7, 100}, {5, -1, 0}};
  // 3 of 4 gives 75; 7 of 5 would be 140 and is held at 100, while -1 is held at 0.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(roundScore(c.questions, c.right), c.score) << c.questions << " " << c.right;
  EXPECT_STREQ(answerSourceName(AnswerSource::Test), "test");
  EXPECT_STREQ(answerSourceName(AnswerSource::Review), "review");
  EXPECT_STREQ(answerSourceName(AnswerSource::Again), "again");
  EXPECT_STREQ(answerSourceName(AnswerSource::Lesson), "lesson");
  EXPECT_STREQ(answerSourceName(AnswerSource::Retry), "retry");
}

}  // namespace
}  // namespace wf
