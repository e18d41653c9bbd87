#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/answer_source.h"

namespace wf {

// What a child did, kept in the stored settings database so a parent can look at it: per word
// (cards seen, rows heard, the last answer), per round, and seconds of use per local day. These
// are the record's values and pure rules; progress/record_store.h stores and reads them. Book
// is the shelf index, bookId the book's content id; word is the word's English text, as in the
// mistakes notebook.

struct RecordedWord {
  int book = 0;
  int unit = 0;
  std::string word;
  int bookId = 0;  // catalogue "book%d_id"; stored beside the shelf index
  friend bool operator==(const RecordedWord&, const RecordedWord&) = default;
};

struct RoundRecord {
  int book = 0;
  std::vector<int> units;  // the ticked units, in order
  int type = 1;            // 1: the meaning is shown, 2: the word is heard
  AnswerSource source = AnswerSource::Test;
  int questions = 0;
  int right = 0;
  double started = 0;  // wall clock, seconds since 1970
  double ended = 0;
  int bookId = 0;  // catalogue "book%d_id"
};

// The ticked units as stored: "1,3".
std::string unitsText(const std::vector<int>& units);
// The score a round is charted at: right answers as a share of questions, 0-100.
double roundScore(int questions, int right);

// A point of the score chart.
struct ScorePoint {
  double ended = 0;
  double score = 0;  // 0-100
};

struct DayUse {
  std::int64_t day = 0;  // first second of the local day
  double seconds = 0;
};

struct OftenWrong {
  RecordedWord word;
  int wrong = 0;
  std::string typical;  // the wrong spelling typed most often (the latest of equals)
};

// One book's page of the parent area.
struct BookProgress {
  int wordsSeen = 0;                   // words met at all: a card, a row heard or an answer
  int wordsKnown = 0;                  // right at their last answer
  int inNotebook = 0;                  // in the mistakes notebook
  int dueNow = 0;                      // of those, due at `now`
  std::vector<ScorePoint> scores;      // the last rounds of source test, oldest first
  std::vector<DayUse> days;            // the last days of use, oldest first, one per day
  std::vector<OftenWrong> oftenWrong;  // most often wrong first
};

inline constexpr int kChartedRounds = 30;
inline constexpr int kChartedDays = 14;
inline constexpr int kOftenWrongShown = 10;

// The last answer of each word of a book that has one: true when it was right.
struct WordMark {
  RecordedWord word;
  bool lastRight = false;
  bool inNotebook = false;
};

// The mark a word's list row shows: a red dot for a word in the notebook, else a green tick
// for a word whose last answer was right, else none. `marks` are in (unit, word) order, as
// readWordMarks gives them, so each row is a binary search.
enum class ProgressMark { None, Right, InNotebook };
ProgressMark progressMarkOf(const std::vector<WordMark>& marks, int unit, const std::string& word);

// The share (0-1) of `wordCount` words whose last answer was right: the book menu's bar.
double knownShare(const std::vector<WordMark>& marks, int wordCount);

}  // namespace wf
