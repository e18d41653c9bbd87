/*
 * Writes learning events to the settings store and reads them back as word marks. Each recording
 * function has its SQL statements built elsewhere, runs them through one shared helper, and adds a
 * trace entry only once they are stored, so the trace holds no event the store refused. Failures
 * go to stderr and come back as false, leaving the screens free to carry on.
 */
#include "app/record_events.h"

#include <cstdio>
#include <vector>

#include "content/content_keys.h"
#include "content/record_export.h"
#include "content/word_dictionary.h"
#include "engine/engine.h"

namespace wf {

namespace {

// `kind` serves only the error message here; the statements alone decide what is written.
bool store(engine::Engine& engine, const std::vector<engine::SqlStatement>& statements,
           const char* kind) {
  std::string error;
  if (engine.settings().run(statements, error)) return true;
  std::fprintf(stderr, "wordfinch: learning record (%s) not stored: %s\n", kind, error.c_str());
  return false;
}

// Shared by the events whose trace entry needs nothing beyond the word itself; answers carry more
// fields and write their own.
bool wordEvent(engine::Engine& engine, const RecordedWord& word,
               const std::vector<engine::SqlStatement>& statements, const char* kind) {
  if (!store(engine, statements, kind)) return false;
  engine.trace().record(
      "record", {{"kind", kind}, {"book", word.book}, {"unit", word.unit}, {"word", word.word}});
  return true;
}

}  // namespace

bool recordCardShown(engine::Engine& engine, const RecordedWord& word) {
  return wordEvent(engine, word, cardShownStatements(word), "card");
}

bool recordRowHeard(engine::Engine& engine, const RecordedWord& word) {
  return wordEvent(engine, word, rowHeardStatements(word), "heard");
}

bool recordAnswerGiven(engine::Engine& engine, const RecordedWord& word, bool right,
                       const std::string& typed) {
  // The engine's wall time is stored with the answer, so a run launched at a fixed time records
  // from that clock.
  if (!store(engine, answerStatements(word, right, typed, engine.wallTime()), "result"))
    return false;
  engine.trace().record("record", {{"kind", "result"},
                                   {"book", word.book},
                                   {"unit", word.unit},
                                   {"word", word.word},
                                   {"right", right},
                                   {"typed", typed}});
  return true;
}

bool recordRoundEnd(engine::Engine& engine, const RoundRecord& round) {
  // A round without questions is not recorded, and the false it gives looks the same to the caller
  // as a failed store.
  if (round.questions <= 0) return false;
  if (!store(engine, roundStatements(round), "round")) return false;
  engine.trace().record("record", {{"kind", "round"},
                                   {"book", round.book},
                                   {"units", unitsText(round.units)},
                                   {"type", round.type},
                                   {"source", answerSourceName(round.source)},
                                   {"questions", round.questions},
                                   {"right", round.right}});
  return true;
}

bool recordUse(engine::Engine& engine, std::int64_t day, double seconds) {
  // Zero or negative time is dropped before it reaches the store.
  if (seconds <= 0) return false;
  if (!store(engine, useStatements(day, seconds), "use")) return false;
  // The store is given the day as a number, while the trace shows it as date text.
  engine.trace().record("record",
                        {{"kind", "use"}, {"date", localDateText(day)}, {"seconds", seconds}});
  return true;
}

std::vector<WordMark> bookWordMarks(engine::Engine& engine, int book) {
  std::string error;
  // An error is only reported: whatever marks the read returned still go to the caller.
  std::vector<WordMark> marks = readWordMarks(engine.settings(), book, error);
  if (!error.empty()) std::fprintf(stderr, "wordfinch: learning record: %s\n", error.c_str());
  return marks;
}

// Resolves a word's position in the catalogue to its English text. The record names a word by
// book, unit and that text, not by its number in the unit.
RecordedWord catalogueWord(engine::Engine& engine, int book, int unit, int wordNo) {
  const engine::ValueMap& dict = engine.configuration().getMap(kWordDictionaryKey);
  return {book, unit, dictText(dict, wordEnKey(book, unit, wordNo))};
}

}  // namespace wf
