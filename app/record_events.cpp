/*
 * Stores what the child does (cards, heard rows, answers, rounds, time of use) and traces it.
 * Callers name a book by its shelf index; the content id is filled in just before storing, and the
 * trace lines keep the index. Cards and answers also move the word's memory state, through a
 * function handed to the store call that writes in the same transaction. A trace line follows a
 * successful store, except for the "answer" line, which goes out either way. migrateRecord has to
 * run before the rest, and the app delegate calls it ahead of the first screen.
 */
#include "app/record_events.h"

#include <cstdio>
#include <vector>

#include "app/memory_events.h"
#include "content/book_id.h"
#include "content/book_words.h"
#include "content/content_keys.h"
#include "content/record_export.h"
#include "content/word_dictionary.h"
#include "engine/engine.h"
#include "progress/events.h"
#include "progress/memory_store.h"
#include "progress/notebook_store.h"
#include "progress/record_store.h"
#include "progress/schema.h"

namespace wf {

namespace {

void report(const char* kind, const std::string& error) {
  std::fprintf(stderr, "wordfinch: learning record (%s) not stored: %s\n", kind, error.c_str());
}

// Works on its own copy and replaces any id the caller had set, so the shelf index alone decides
// the book.
RecordedWord withId(engine::Engine& engine, RecordedWord word) {
  word.bookId = bookIdOf(engine.configuration(), word.book).value;
  return word;
}

void traceWord(engine::Engine& engine, const RecordedWord& word, const char* kind) {
  engine.trace().record(
      "record", {{"kind", kind}, {"book", word.book}, {"unit", word.unit}, {"word", word.word}});
}

}  // namespace

// The card's row and the word's introduction to the memory model are stored together. The memory
// line is traced after the store has succeeded, so the trace never shows a state that was not
// kept.
bool recordCardShown(engine::Engine& engine, const RecordedWord& word) {
  std::string error;
  const RecordedWord stored = withId(engine, word);
  const MemoryModel model = childModel(engine);
  const auto now = static_cast<WallSeconds>(engine.wallTime());
  MemoryWritten met;
  // Runs inside storeCardShown, while the locals it refers to are still alive. `met` brings the
  // written state out for the trace.
  auto introduce = [&](Transaction& transaction) {
    return writeIntroduction(transaction, stored.bookId, stored.unit, stored.word, now, model, met);
  };
  if (!storeCardShown(engine.settings(), stored, error, introduce)) {
    report("card", error);
    return false;
  }
  traceWord(engine, word, "card");
  if (met.written) traceMemory(engine, word.book, word.unit, word.word, met.state, met.factor);
  return true;
}

// Hands no memory write to the store, unlike a card or an answer, so no memory line follows.
bool recordRowHeard(engine::Engine& engine, const RecordedWord& word) {
  std::string error;
  if (!storeRowHeard(engine.settings(), withId(engine, word), error)) {
    report("heard", error);
    return false;
  }
  traceWord(engine, word, "heard");
  return true;
}

// Stores the answer, its effect on the notebook and the word's new memory state in one go, with
// room for a further write of the caller's in `also`. False means the answer was not stored.
bool recordAnswerGiven(engine::Engine& engine, const RecordedWord& word, bool right,
                       const std::string& typed, AnswerSource source, const JoinedWrite& also) {
  // The time is taken once here, and the recall below uses the same `when`, so the answer and the
  // memory state cannot differ in time.
  AnswerEvent answer{withId(engine, word), typed, right, source, engine.wallTime()};
  AnswerStored stored;
  std::string error;
  // Every answer is a recall of the word: its memory state goes with the answer's rows.
  const MemoryModel model = childModel(engine);
  MemoryWritten recalled;
  // `also` runs after the recall has been written, and not at all if that failed. An empty `also`
  // counts as success; one that returns false makes the whole function report failure to the
  // store.
  auto recall = [&](Transaction& transaction) {
    return writeRecall(transaction, answer.word.bookId, word.unit, word.word, right,
                       static_cast<WallSeconds>(answer.when), model, recalled) &&
           (!also || also(transaction));
  };
  const bool ok = storeAnswer(engine.settings(), answer, stored, error, recall);
  engine::Trace& trace = engine.trace();
  // Traced before `ok` is looked at, so an answer that could not be stored still shows in the
  // trace, without the notebook, record and memory lines that otherwise follow in that order.
  trace.record("answer", {{"book", word.book},
                          {"unit", word.unit},
                          {"word", word.word},
                          {"typed", typed},
                          {"right", right},
                          {"source", answerSourceName(source)}});
  if (!ok) {
    report("result", error);
    return false;
  }
  if (stored.notebook.written)
    trace.record("notebook", {{"book", word.book},
                              {"unit", word.unit},
                              {"word", word.word},
                              {"box", stored.notebook.box},
                              {"due", static_cast<double>(stored.notebook.due)}});
  trace.record("record", {{"kind", "result"},
                          {"book", word.book},
                          {"unit", word.unit},
                          {"word", word.word},
                          {"right", right},
                          {"typed", typed}});
  if (recalled.written)
    traceMemory(engine, word.book, word.unit, word.word, recalled.state, recalled.factor);
  return true;
}

bool recordRoundEnd(engine::Engine& engine, const RoundRecord& round) {
  // A round without questions is not a failure worth a message: it gives false with nothing
  // stored, printed or traced.
  if (round.questions <= 0) return false;
  RoundRecord stored = round;
  stored.bookId = bookIdOf(engine.configuration(), round.book).value;
  std::string error;
  if (!storeRoundEnd(engine.settings(), stored, error)) {
    report("round", error);
    return false;
  }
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
  // An empty or negative span is dropped quietly in the same way, so false alone does not tell a
  // caller that the store failed.
  if (seconds <= 0) return false;
  std::string error;
  if (!storeUse(engine.settings(), day, seconds, error)) {
    report("use", error);
    return false;
  }
  engine.trace().record("record",
                        {{"kind", "use"}, {"date", localDateText(day)}, {"seconds", seconds}});
  return true;
}

// The catalogue decides which words are asked for. A read error is printed and the marks that did
// come back are still returned, so a list can be drawn without them.
std::vector<WordMark> bookWordMarks(engine::Engine& engine, int book) {
  std::string error;
  const std::vector<WordKey> words =
      bookWordKeys(engine.configuration().getMap(kWordDictionaryKey), book);
  std::vector<WordMark> marks = readWordMarks(engine.settings(), book, words, error);
  if (!error.empty()) std::fprintf(stderr, "wordfinch: learning record: %s\n", error.c_str());
  return marks;
}

// The unit and word number serve to find the English text; the record itself carries the text, not
// the number. The id set here is worked out again by withId when the word is stored.
RecordedWord catalogueWord(engine::Engine& engine, int book, int unit, int wordNo) {
  const engine::ValueMap& dict = engine.configuration().getMap(kWordDictionaryKey);
  return {book, unit, dictText(dict, wordEnKey(book, unit, wordNo)),
          bookIdOf(engine.configuration(), book).value};
}

// Three steps in a fixed order: tables first, then the daily copy, then the notebook's due times,
// which need the migrated tables. Each step has its own error text, so one that fails neither
// stops the next nor hides its message.
void migrateRecord(engine::Engine& engine) {
  std::string error;
  const std::vector<ShelfBook> shelf = shelfBooksOf(engine.configuration());
  migrateProgress(engine.settings(), shelf, error);
  // The settings stay usable; a table the step could not make reads as empty.
  if (!error.empty()) std::fprintf(stderr, "wordfinch: stored tables: %s\n", error.c_str());
  // The copy a damaged store falls back to, taken once the tables are at their last step.
  std::string copyError;
  if (!engine.settings().keepDailyCopy(copyError))
    std::fprintf(stderr, "wordfinch: daily copy of the stored settings: %s\n", copyError.c_str());
  // The notebook step takes shelf indexes, not content ids.
  std::vector<int> books;
  for (const ShelfBook& b : shelf) books.push_back(b.book);
  std::string dueError;
  if (!bringFarDuesNear(engine.settings(), books, static_cast<WallSeconds>(engine.wallTime()),
                        dueError))
    std::fprintf(stderr, "wordfinch: mistakes notebook: %s\n", dueError.c_str());
}

}  // namespace wf
