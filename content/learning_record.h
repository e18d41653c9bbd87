#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/answer_source.h"
#include "engine/storage/settings_store.h"

namespace wf {

// What a child did, kept in the stored settings database so a parent can look at it: per word
// (cards seen, rows heard, the last answer), per round, and seconds of use per local day. Each
// event is one transaction, so an event written is an event kept, whatever ends the process.
// Book is the shelf index; word is the word's English text, as in the mistakes notebook.

struct RecordedWord {
  int book = 0;
  int unit = 0;
  std::string word;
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
};

// The ticked units as stored: "1,3".
std::string unitsText(const std::vector<int>& units);
// The score a round is charted at: right answers as a share of questions, 0-100.
double roundScore(int questions, int right);

// Account deletion: every row of the learning record's tables and of the notebook, deleted in
// one transaction. The rows removed, or -1 with error when nothing was removed.
long long eraseLearningRecord(engine::SettingsStore& store, std::string& error);

// The statements of one event; each list is run as one transaction.
std::vector<engine::SqlStatement> cardShownStatements(const RecordedWord& word);
std::vector<engine::SqlStatement> rowHeardStatements(const RecordedWord& word);
std::vector<engine::SqlStatement> answerStatements(const RecordedWord& word, bool right,
                                                   const std::string& typed, double when);
std::vector<engine::SqlStatement> roundStatements(const RoundRecord& round);
// `day` is the first second of a local calendar day.
std::vector<engine::SqlStatement> useStatements(std::int64_t day, double seconds);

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

// Every read is a bounded query along an index: its cost follows what is shown, not how long
// the record is. `now` is wall clock seconds. A table that cannot be read leaves its part empty
// and adds a line to `error`.
BookProgress readBookProgress(const engine::SettingsStore& store, int book, std::int64_t now,
                              std::string& error);

// The last answer of each word of a book that has one: true when it was right.
struct WordMark {
  RecordedWord word;
  bool lastRight = false;
  bool inNotebook = false;
};
std::vector<WordMark> readWordMarks(const engine::SettingsStore& store, int book,
                                    std::string& error);

// The mark a word's list row shows: a red dot for a word in the notebook, else a green tick
// for a word whose last answer was right, else none.
enum class ProgressMark { None, Right, InNotebook };
ProgressMark progressMarkOf(const std::vector<WordMark>& marks, int unit, const std::string& word);

// The share (0-1) of `wordCount` words whose last answer was right: the book menu's bar.
double knownShare(const std::vector<WordMark>& marks, int wordCount);

// The best test score of each unit: the most stars a round of source test whose ticked units
// include the unit earned. Index u (1-based) of the result; 0 stars for an untested unit is
// -1 so the caller can tell "tested, no star" from "never tested".
std::vector<int> readUnitStars(const engine::SettingsStore& store, int book, int unitCount,
                               std::string& error);

}  // namespace wf
