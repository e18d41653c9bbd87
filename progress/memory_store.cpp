/*
 * Reads and writes the child's memory record in SQL: each met word's state, the recalls kept for
 * fitting the stability factor, and the totals of lesson days. writeRecall and writeIntroduction
 * work inside the caller's transaction: they read the word and the factor through it, let the
 * model functions work out the next state and write that back the same way. The other functions go
 * straight to the store. A reader whose query fails gives an empty or default result, so telling
 * failure from absence takes the error text or the returned flag.
 */
#include "progress/memory_store.h"

#include <algorithm>

#include "progress/sql_real.h"

namespace wf {

namespace {

using engine::SqlRow;
using engine::SqlStatement;
using engine::SqlValue;

// The pace is read from the latest rounds and lesson days, so it follows the child as they get
// quicker and costs the same however long the record is.
constexpr long long kPaceRounds = 50;
// Counts rows of lesson_days. For one book a row is a day, but readPace takes all books together,
// so two books on one day use two places.
constexpr long long kPaceDays = 30;

SqlValue id(long long v) {
  return SqlValue(v);
}

// stateOf reads these four by position, so the order must change in both places. A query may put
// its own columns in front and pass their number as `at`.
constexpr const char* kStateColumns = "stability, difficulty, last_review, due";

MemoryState stateOf(const SqlRow& row, std::size_t at) {
  MemoryState s;
  if (row.size() < at + 4) return s;
  s.stability = sqlReal(row[at]);
  s.difficulty = sqlReal(row[at + 1]);
  s.last = engine::sqlInt(row[at + 2]);
  s.due = engine::sqlInt(row[at + 3]);
  return s;
}

}  // namespace

// Built on the first call and shared afterwards. The writers lean on the keys: ON CONFLICT needs
// them, the CHECK holds memory_factor to row 1, and seq keeps the recalls in order. The texts end
// without a semicolon because memorySchemaStep puts one between tables.
const std::vector<StoredTable>& memoryTables() {
  static const std::vector<StoredTable> tables = {
      {"memory",
       "CREATE TABLE memory (book_id INTEGER NOT NULL, unit INTEGER NOT NULL, "
       "word TEXT NOT NULL, stability REAL NOT NULL, difficulty REAL NOT NULL, "
       "last_review INTEGER NOT NULL, due INTEGER NOT NULL, introduced INTEGER NOT NULL, "
       "reviews INTEGER NOT NULL DEFAULT 0, lapses INTEGER NOT NULL DEFAULT 0, "
       "PRIMARY KEY (book_id, unit, word));"
       "CREATE INDEX memory_introduced ON memory (book_id, introduced)"},
      {"memory_recalls",
       "CREATE TABLE memory_recalls (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
       "book_id INTEGER NOT NULL, unit INTEGER NOT NULL, word TEXT NOT NULL, "
       "days REAL NOT NULL, stability REAL NOT NULL, right_answer INTEGER NOT NULL)"},
      {"memory_factor",
       "CREATE TABLE memory_factor (id INTEGER PRIMARY KEY CHECK (id = 1), "
       "factor REAL NOT NULL, recalls INTEGER NOT NULL)"},
      {"lesson_days",
       "CREATE TABLE lesson_days (book_id INTEGER NOT NULL, day INTEGER NOT NULL, "
       "answers INTEGER NOT NULL DEFAULT 0, cards INTEGER NOT NULL DEFAULT 0, "
       "answer_seconds REAL NOT NULL DEFAULT 0, card_seconds REAL NOT NULL DEFAULT 0, "
       "finished INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (book_id, day));"
       "CREATE INDEX lesson_days_finished ON lesson_days (book_id, finished, day)"},
  };
  return tables;
}

engine::Migration memorySchemaStep(int version) {
  std::string sql;
  for (const StoredTable& table : memoryTables()) {
    if (!sql.empty()) sql += ";";
    sql += table.create;
  }
  return {version, sql};
}

// nullopt stands both for a word without a row and for a failed query.
std::optional<MemoryState> readWordMemory(const engine::SettingsStore& store, int bookId, int unit,
                                          const std::string& word, std::string& error) {
  std::vector<SqlRow> rows;
  if (!store.query({std::string("SELECT ") + kStateColumns +
                        " FROM memory WHERE book_id = ? AND unit = ? AND word = ?",
                    {id(bookId), id(unit), SqlValue(word)}},
                   rows, error) ||
      rows.empty())
    return std::nullopt;
  return stateOf(rows.front(), 0);
}

// The map is emptied before the query, so a failure leaves nothing of an earlier book in it.
bool readBookMemory(const engine::SettingsStore& store, int bookId,
                    std::map<MemoryWordKey, MemoryState>& memory, std::string& error) {
  memory.clear();
  std::vector<SqlRow> rows;
  if (!store.query(
          {std::string("SELECT unit, word, ") + kStateColumns + " FROM memory WHERE book_id = ?",
           {id(bookId)}},
          rows, error))
    return false;
  for (const SqlRow& row : rows) {
    if (row.size() < 6) continue;
    memory[{static_cast<int>(engine::sqlInt(row[0])), engine::sqlText(row[1])}] = stateOf(row, 2);
  }
  return true;
}

// A failed query or a missing row gives factor 1 and 0 recalls. A factor out of bounds is dropped
// alone; that row's recall count is still used.
ChildFactor readChildFactor(const engine::SettingsStore& store, std::string& error) {
  ChildFactor f;
  std::vector<SqlRow> rows;
  if (!store.query({"SELECT factor, recalls FROM memory_factor WHERE id = 1", {}}, rows, error) ||
      rows.empty() || rows.front().size() < 2)
    return f;
  const double factor = sqlReal(rows.front()[0]);
  // A stored factor outside the fit's bounds is not one this app wrote: the model's own is used.
  if (factor >= kMinFactor && factor <= kMaxFactor) f.factor = factor;
  // Raised to 0 before the cast, as -1 would become the largest std::size_t.
  f.recalls = static_cast<std::size_t>(std::max(0LL, engine::sqlInt(rows.front()[1])));
  return f;
}

std::vector<RecallSample> readRecallSamples(const engine::SettingsStore& store,
                                            std::string& error) {
  std::vector<RecallSample> samples;
  std::vector<SqlRow> rows;
  if (!store.query({"SELECT days, stability, right_answer FROM memory_recalls ORDER BY seq", {}},
                   rows, error))
    return samples;
  samples.reserve(rows.size());
  for (const SqlRow& row : rows)
    if (row.size() >= 3)
      samples.push_back({sqlReal(row[0]), sqlReal(row[1]), engine::sqlInt(row[2]) != 0});
  return samples;
}

namespace {

// One upsert serves first meetings and recalls. The update part leaves `introduced` out, so the
// time of the first meeting stays. The state is replaced, but reviews and lapses are added to:
// with 4 and 1 stored, a wrong recall brings 1 and 1 and leaves 5 and 2.
std::vector<SqlStatement> memoryStatements(int bookId, int unit, const std::string& word,
                                           const MemoryState& state, bool recall, bool right) {
  const long long reviews = recall ? 1 : 0;
  const long long lapses = recall && !right ? 1 : 0;
  return {
      {"INSERT INTO memory (book_id, unit, word, stability, difficulty, last_review, due, "
       "introduced, reviews, lapses) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
       "ON CONFLICT (book_id, unit, word) DO UPDATE SET stability = excluded.stability, "
       "difficulty = excluded.difficulty, last_review = excluded.last_review, "
       "due = excluded.due, reviews = reviews + excluded.reviews, "
       "lapses = lapses + excluded.lapses",
       {id(bookId), id(unit), SqlValue(word), SqlValue(state.stability), SqlValue(state.difficulty),
        SqlValue(state.last), SqlValue(state.due), SqlValue(state.last), SqlValue(reviews),
        SqlValue(lapses)}}};
}

// The factor row is written even without a sample, because the recall count in it moves with each
// recall.
std::vector<SqlStatement> recallStatements(int bookId, int unit, const std::string& word,
                                           const std::optional<RecallSample>& sample,
                                           const ChildFactor& after) {
  std::vector<SqlStatement> statements;
  if (sample)
    statements.push_back(
        {"INSERT INTO memory_recalls (book_id, unit, word, days, stability, right_answer) "
         "VALUES (?, ?, ?, ?, ?, ?)",
         {id(bookId), id(unit), SqlValue(word), SqlValue(sample->days), SqlValue(sample->stability),
          id(sample->right ? 1 : 0)}});
  // The count goes in as a total, not an increment: writeRecall has read the old one in the same
  // transaction and raised it.
  statements.push_back(
      {"INSERT INTO memory_factor (id, factor, recalls) VALUES (1, ?, ?) "
       "ON CONFLICT (id) DO UPDATE SET factor = excluded.factor, "
       "recalls = excluded.recalls",
       {SqlValue(after.factor), id(static_cast<long long>(after.recalls))}});
  return statements;
}

SqlStatement wordQuery(int bookId, int unit, const std::string& word) {
  return {std::string("SELECT ") + kStateColumns +
              " FROM memory WHERE book_id = ? AND unit = ? AND word = ?",
          {id(bookId), id(unit), SqlValue(word)}};
}

// False only when the query fails. A word never met is a success with `state` empty, which is how
// the writers tell a first meeting from a recall.
bool readWordIn(Transaction& transaction, int bookId, int unit, const std::string& word,
                std::optional<MemoryState>& state) {
  std::vector<SqlRow> rows;
  if (!transaction.query(wordQuery(bookId, unit, word), rows)) return false;
  state.reset();
  if (!rows.empty()) state = stateOf(rows.front(), 0);
  return true;
}

}  // namespace

// An unmet word gets a first exposure and only its own row is written. A met word moves on from
// its old state, the recall count goes up, the factor may be fitted again, and the word, sample
// and factor rows are run as one batch after the last read.
bool writeRecall(Transaction& transaction, int bookId, int unit, const std::string& word,
                 bool right, WallSeconds now, MemoryModel model, MemoryWritten& written) {
  written = {};
  std::optional<MemoryState> before;
  if (!readWordIn(transaction, bookId, unit, word, before)) return false;
  std::vector<SqlRow> rows;
  if (!transaction.query({"SELECT factor, recalls FROM memory_factor WHERE id = 1", {}}, rows))
    return false;
  ChildFactor factor;
  if (!rows.empty() && rows.front().size() >= 2) {
    const double f = sqlReal(rows.front()[0]);
    if (f >= kMinFactor && f <= kMaxFactor) factor.factor = f;
    factor.recalls = static_cast<std::size_t>(std::max(0LL, engine::sqlInt(rows.front()[1])));
  }
  // Replaces the caller's factor even when no row is stored; it is then the default 1.
  model.factor = factor.factor;
  // With no earlier state there is no recall to measure, so the count, the samples and the factor
  // row are left alone.
  if (!before) {
    written.state = firstExposure(gradeOf(right), now, model);
    written.factor = model.factor;
    written.written =
        transaction.runAll(memoryStatements(bookId, unit, word, written.state, false, right));
    return written.written;
  }
  // Taken from the state before this answer. When it is empty the recall still counts but adds
  // nothing to the fit.
  const std::optional<RecallSample> sample = recallSample(*before, right, now);
  MemoryState after = afterRecall(*before, gradeOf(right), now, model);
  // Raised before the check, so this recall counts towards the fit.
  ++factor.recalls;
  if (factorFitDue(factor.recalls)) {
    rows.clear();
    if (!transaction.query(
            {"SELECT days, stability, right_answer FROM memory_recalls ORDER BY seq", {}}, rows))
      return false;
    std::vector<RecallSample> samples;
    samples.reserve(rows.size() + 1);
    for (const SqlRow& row : rows)
      if (row.size() >= 3)
        samples.push_back({sqlReal(row[0]), sqlReal(row[1]), engine::sqlInt(row[2]) != 0});
    // This recall's row is inserted only at the end, so the query above cannot have returned it;
    // without this line the fit would miss the newest answer.
    if (sample) samples.push_back(*sample);
    factor.factor = fitStabilityFactor(samples, model.w);
    // Only the due day is worked out again; stability and difficulty stay as afterRecall gave them
    // under the earlier factor.
    model.factor = factor.factor;
    // The word just answered is due by the new factor too.
    after.due = dueDay(after, model);
  }
  std::vector<SqlStatement> statements = memoryStatements(bookId, unit, word, after, true, right);
  for (SqlStatement& st : recallStatements(bookId, unit, word, sample, factor))
    statements.push_back(std::move(st));
  if (!transaction.runAll(statements)) return false;
  written = {true, after, model.factor};
  return true;
}

// True with written.written false means the word already had a row, so showing its card again
// moves neither its state nor its due day. False means a read or the write failed.
bool writeIntroduction(Transaction& transaction, int bookId, int unit, const std::string& word,
                       WallSeconds now, MemoryModel model, MemoryWritten& written) {
  written = {};
  std::optional<MemoryState> before;
  if (!readWordIn(transaction, bookId, unit, word, before)) return false;
  if (before) return true;
  std::vector<SqlRow> rows;
  if (!transaction.query({"SELECT factor FROM memory_factor WHERE id = 1", {}}, rows)) return false;
  if (!rows.empty() && !rows.front().empty()) {
    const double f = sqlReal(rows.front()[0]);
    if (f >= kMinFactor && f <= kMaxFactor) model.factor = f;
  }
  const MemoryState met = firstExposure(Grade::Again, now, model);
  // Not written as a recall, so the row starts with 0 reviews and 0 lapses despite the grade
  // Again.
  if (!transaction.runAll(memoryStatements(bookId, unit, word, met, false, false))) return false;
  written = {true, met, model.factor};
  return true;
}

// `introduced` is set only on insert, so a word reviewed later does not count as new. The bound is
// inclusive, and a failed query gives 0 too.
std::size_t readIntroducedSince(const engine::SettingsStore& store, int bookId, WallSeconds since,
                                std::string& error) {
  std::vector<SqlRow> rows;
  if (!store.query({"SELECT COUNT(*) FROM memory WHERE book_id = ? AND introduced >= ?",
                    {id(bookId), SqlValue(since)}},
                   rows, error) ||
      rows.empty() || rows.front().empty())
    return 0;
  return static_cast<std::size_t>(std::max(0LL, engine::sqlInt(rows.front()[0])));
}

// `day` is matched for equality, so it must be exactly the value given to storeLessonDay. A
// missing row reads as zeros and not finished.
LessonDayRow readLessonDay(const engine::SettingsStore& store, int bookId, WallSeconds day,
                           std::string& error) {
  LessonDayRow r;
  std::vector<SqlRow> rows;
  if (!store.query({"SELECT answers, cards, answer_seconds, card_seconds, finished FROM "
                    "lesson_days WHERE book_id = ? AND day = ?",
                    {id(bookId), SqlValue(day)}},
                   rows, error) ||
      rows.empty() || rows.front().size() < 5)
    return r;
  const SqlRow& row = rows.front();
  r.answers = static_cast<std::size_t>(std::max(0LL, engine::sqlInt(row[0])));
  r.cards = static_cast<std::size_t>(std::max(0LL, engine::sqlInt(row[1])));
  r.answerSeconds = sqlReal(row[2]);
  r.cardSeconds = sqlReal(row[3]);
  r.finished = engine::sqlInt(row[4]) != 0;
  return r;
}

// `add` holds what is new, not the day's totals: 12 stored answers and an `add` of 3 make 15.
bool storeLessonDay(engine::SettingsStore& store, int bookId, WallSeconds day,
                    const LessonDayRow& add, std::string& error) {
  return store.run(
      {{"INSERT INTO lesson_days (book_id, day, answers, cards, answer_seconds, card_seconds, "
        "finished) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (book_id, day) DO UPDATE SET "
        "answers = answers + excluded.answers, cards = cards + excluded.cards, "
        "answer_seconds = answer_seconds + excluded.answer_seconds, "
        "card_seconds = card_seconds + excluded.card_seconds, "
        "finished = MAX(finished, excluded.finished)",
        {id(bookId), SqlValue(day), id(static_cast<long long>(add.answers)),
         id(static_cast<long long>(add.cards)), SqlValue(add.answerSeconds),
         SqlValue(add.cardSeconds), id(add.finished ? 1 : 0)}}},
      error);
}

// The index on (book_id, finished, day) already holds these rows in day order, so the latest ones
// need no sort.
std::vector<WallSeconds> readFinishedDays(const engine::SettingsStore& store, int bookId,
                                          std::size_t limit, std::string& error) {
  std::vector<WallSeconds> days;
  std::vector<SqlRow> rows;
  if (!store.query({"SELECT day FROM lesson_days WHERE book_id = ? AND finished = 1 "
                    "ORDER BY day DESC LIMIT ?",
                    {id(bookId), id(static_cast<long long>(limit))}},
                   rows, error))
    return days;
  for (const SqlRow& row : rows)
    if (!row.empty()) days.push_back(engine::sqlInt(row[0]));
  return days;
}

// Averages the latest days that had work: 300 and 500 seconds give 400. Days with neither answers
// nor cards would pull the mean down and are left out.
double readLessonSecondsPerDay(const engine::SettingsStore& store, int bookId, std::string& error) {
  std::vector<SqlRow> rows;
  if (!store.query(
          {"SELECT AVG(answer_seconds + card_seconds) FROM (SELECT answer_seconds, "
           "card_seconds FROM lesson_days WHERE book_id = ? AND (answers > 0 OR cards > 0) "
           "ORDER BY day DESC LIMIT ?)",
           {id(bookId), id(kPaceDays)}},
          rows, error) ||
      rows.empty() || rows.front().empty())
    return 0;
  // AVG over no days still returns one row, holding NULL, so a book without lesson days gets this
  // far too.
  return sqlReal(rows.front()[0]);
}

// Hands on totals, not averages per round, so longer rounds weigh more: 60 seconds over 10
// questions and 30 over 2 go in as 90 and 12. If one query fails its totals stay 0 and the other's
// still count.
LessonPace readPace(const engine::SettingsStore& store, std::string& error) {
  std::vector<SqlRow> rounds, cards;
  double answerSeconds = 0, cardSeconds = 0;
  long long answers = 0, shown = 0;
  // The limit sits in the inner query because SUM leaves a single row, on which an outer LIMIT
  // would cut nothing.
  if (store.query({"SELECT SUM(ended - started), SUM(questions) FROM (SELECT ended, started, "
                   "questions FROM record_rounds ORDER BY seq DESC LIMIT ?)",
                   {id(kPaceRounds)}},
                  rounds, error) &&
      !rounds.empty() && rounds.front().size() >= 2) {
    answerSeconds = sqlReal(rounds.front()[0]);
    answers = engine::sqlInt(rounds.front()[1]);
  }
  if (store.query({"SELECT SUM(card_seconds), SUM(cards) FROM (SELECT card_seconds, cards FROM "
                   "lesson_days WHERE cards > 0 ORDER BY day DESC LIMIT ?)",
                   {id(kPaceDays)}},
                  cards, error) &&
      !cards.empty() && cards.front().size() >= 2) {
    cardSeconds = sqlReal(cards.front()[0]);
    shown = engine::sqlInt(cards.front()[1]);
  }
  return paceOf(answerSeconds, static_cast<std::size_t>(std::max(0LL, answers)), cardSeconds,
                static_cast<std::size_t>(std::max(0LL, shown)));
}

}  // namespace wf
