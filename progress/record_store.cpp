/*
 * Builds the SQL that records cards, answers, rounds and time of use, and reads it back as
 * progress, marks and stars. The builders run nothing: they return statements for the caller to
 * run, upserts except for the plain insert of a round. The reads go through readRows, so one that
 * fails adds its reason to `error` and the other figures still come through. eraseLearningRecord
 * empties these tables together with those of the notebook and the memory model.
 */
#include "progress/record_store.h"

#include <algorithm>
#include <utility>

#include "content/record_export.h"
#include "content/review_schedule.h"
#include "content/spelling.h"
#include "progress/book_words_sql.h"
#include "progress/sql_real.h"

namespace wf {

namespace {

using engine::SqlStatement;
using engine::SqlValue;

SqlValue num(long long v) {
  return SqlValue{v};
}

// Reads one query; a table that cannot be read gives no rows and one line of error.
std::vector<engine::SqlRow> readRows(const engine::SettingsStore& store, const SqlStatement& q,
                                     std::string& error) {
  // `why` is kept apart so that a second failure is added to `error` after a semicolon instead of
  // replacing the first.
  std::vector<engine::SqlRow> rows;
  std::string why;
  if (!store.query(q, rows, why)) {
    if (!error.empty()) error += "; ";
    error += why;
    rows.clear();
  }
  return rows;
}

}  // namespace

// The update touches only `seen` and book_id, so the heard count and the answers in the same row
// stay.
std::vector<SqlStatement> cardShownStatements(const RecordedWord& w) {
  return {
      {"INSERT INTO record_words (book, unit, word, seen, book_id) VALUES (?, ?, ?, 1, ?) "
       "ON CONFLICT (book, unit, word) DO UPDATE SET seen = seen + 1, book_id = excluded.book_id",
       {num(w.book), num(w.unit), w.word, num(w.bookId)}}};
}

std::vector<SqlStatement> rowHeardStatements(const RecordedWord& w) {
  return {
      {"INSERT INTO record_words (book, unit, word, heard, book_id) VALUES (?, ?, ?, 1, ?) "
       "ON CONFLICT (book, unit, word) DO UPDATE SET heard = heard + 1, book_id = "
       "excluded.book_id",
       {num(w.book), num(w.unit), w.word, num(w.bookId)}}};
}

// `answered` and last_right hold the latest answer and are replaced, while `wrong` adds up: from
// 2, a wrong answer makes 3 and a right one adds 0.
std::vector<SqlStatement> answerStatements(const RecordedWord& w, bool right,
                                           const std::string& typed, double when) {
  std::vector<SqlStatement> s;
  s.push_back(
      {"INSERT INTO record_words (book, unit, word, answered, last_right, wrong, book_id) "
       "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (book, unit, word) DO UPDATE SET "
       "answered = excluded.answered, last_right = excluded.last_right, "
       "wrong = wrong + excluded.wrong, book_id = excluded.book_id",
       {num(w.book), num(w.unit), w.word, when, num(right ? 1 : 0), num(right ? 0 : 1),
        num(w.bookId)}});
  // The typed text is part of the key, so a repeated misspelling raises `times` and a different
  // one gets its own row. An empty answer is kept too, but readBookProgress passes over it.
  if (!right) {
    s.push_back(
        {"INSERT INTO record_spellings (book, unit, word, typed, times, last, book_id) "
         "VALUES (?, ?, ?, ?, 1, ?, ?) ON CONFLICT (book, unit, word, typed) DO UPDATE SET "
         "times = times + 1, last = excluded.last, book_id = excluded.book_id",
         {num(w.book), num(w.unit), w.word, typed, when, num(w.bookId)}});
  }
  return s;
}

// A test with questions adds one statement per unit to the round's own insert, so a test over 3
// units gives 4.
std::vector<SqlStatement> roundStatements(const RoundRecord& r) {
  std::vector<SqlStatement> s;
  s.push_back(
      {"INSERT INTO record_rounds (book, units, type, source, questions, right_answers, "
       "started, ended, book_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
       {num(r.book), unitsText(r.units), num(r.type), std::string(answerSourceName(r.source)),
        num(r.questions), num(r.right), r.started, r.ended, num(r.bookId)}});
  // The best stars of each ticked unit are kept as they are won, so the options screen reads
  // one row per unit instead of every round.
  if (r.source == AnswerSource::Test && r.questions > 0) {
    // starsFor is given the number of wrong answers: 10 questions with 8 right go in as 10 and 2.
    const int stars = starsFor(r.questions, r.questions - r.right);
    // Each unit gets the stars of the whole round, and MAX keeps a worse later test from lowering
    // them.
    for (int u : r.units) {
      s.push_back(
          {"INSERT INTO record_unit_stars (book, unit, stars, book_id) VALUES (?, ?, ?, ?) "
           "ON CONFLICT (book, unit) DO UPDATE SET stars = MAX(stars, excluded.stars), "
           "book_id = excluded.book_id",
           {num(r.book), num(u), num(stars), num(r.bookId)}});
    }
  }
  return s;
}

// `seconds` is the time to add: 300 stored and 120 given make 420. The date is not updated, so it
// stays as first written even if the time zone changes.
std::vector<SqlStatement> useStatements(std::int64_t day, double seconds) {
  return {
      {"INSERT INTO record_days (day, seconds, date) VALUES (?, ?, ?) "
       "ON CONFLICT (day) DO UPDATE SET seconds = seconds + excluded.seconds",
       {num(day), seconds, localDateText(day)}}};
}

// Fills the result in four separate reads. One that fails leaves its part empty or at zero, so a
// filled `error` can come with a partly filled result.
BookProgress readBookProgress(const engine::SettingsStore& store, int book,
                              const std::vector<WordKey>& words, std::int64_t now,
                              std::string& error) {
  BookProgress p;
  // The four counts in one statement, each word of the book looked up along its table's key.
  auto counts = readRows(
      store,
      {std::string(kBookWords) +
           "SELECT (SELECT COUNT(*) FROM w CROSS JOIN record_words r ON r.book = ?1 AND "
           "r.unit = w.unit AND r.word = w.word), "
           "(SELECT COUNT(*) FROM w CROSS JOIN record_words r ON r.book = ?1 AND r.unit = w.unit "
           "AND "
           "r.word = w.word WHERE r.last_right = 1), "
           "(SELECT COUNT(*) FROM w CROSS JOIN notebook n ON n.book = ?1 AND n.unit = w.unit AND "
           "n.word = w.word), "
           "(SELECT COUNT(*) FROM w CROSS JOIN notebook n ON n.book = ?1 AND n.unit = w.unit AND "
           "n.word = w.word WHERE n.due <= ?3)",
       {num(book), SqlValue(wordKeysJson(words)), num(now)}},
      error);
  // The order follows the subqueries. A word counts as seen once it has a row in record_words,
  // whether from a card, a row heard or an answer.
  if (!counts.empty() && counts[0].size() == 4) {
    p.wordsSeen = static_cast<int>(engine::sqlInt(counts[0][0]));
    p.wordsKnown = static_cast<int>(engine::sqlInt(counts[0][1]));
    p.inNotebook = static_cast<int>(engine::sqlInt(counts[0][2]));
    p.dueNow = static_cast<int>(engine::sqlInt(counts[0][3]));
  }

  auto rounds = readRows(store,
                         {"SELECT ended, questions, right_answers FROM record_rounds "
                          "WHERE book = ? AND source = 'test' ORDER BY ended DESC, seq DESC "
                          "LIMIT ?",
                          {num(book), num(kChartedRounds)}},
                         error);
  // The query picks the newest rounds, newest first; walking backwards gives the scores oldest
  // first. With a limit of 2 and rounds ended at 10, 20 and 30, it returns 30, 20 and the loop
  // adds 20, 30.
  for (auto it = rounds.rbegin(); it != rounds.rend(); ++it) {
    const auto& row = *it;
    if (row.size() < 3) continue;
    p.scores.push_back({sqlReal(row[0]), roundScore(static_cast<int>(engine::sqlInt(row[1])),
                                                    static_cast<int>(engine::sqlInt(row[2])))});
  }

  // By the local dates as stored: a day written in another time zone is still that date, and
  // is charted at that date's start in the zone of now.
  const std::int64_t first = localDayStart(now, -(kChartedDays - 1));
  // Dates are compared as text, which needs localDateText to sort in date order. Rows sharing a
  // date become one point: 300 and 200 seconds give 500.
  auto days = readRows(store,
                       {"SELECT date, SUM(seconds) FROM record_days WHERE date >= ? AND "
                        "date <= ? GROUP BY date ORDER BY date",
                        {localDateText(first), localDateText(now)}},
                       error);
  for (const auto& row : days) {
    if (row.size() < 2) continue;
    // A date that cannot be read back gives no point, and neither does a day without a row, so the
    // list may have gaps.
    if (auto day = localDayOfDate(engine::sqlText(row[0])))
      p.days.push_back({*day, sqlReal(row[1])});
  }

  // The words most often wrong with their usual misspelling, in one walk of the index on
  // (book, wrong DESC, unit, word). The misspelling is the typed answer kept most often (the
  // latest of equals); an empty answer is no spelling. A word answered wrong before the record
  // kept spellings falls back to the notebook's last wrong answer.
  auto wrong = readRows(
      store,
      {"SELECT w.unit, w.word, w.wrong, COALESCE("
       "(SELECT s.typed FROM record_spellings s WHERE s.book = w.book AND s.unit = w.unit AND "
       "s.word = w.word AND s.typed <> '' ORDER BY s.times DESC, s.last DESC LIMIT 1), "
       "(SELECT n.typed FROM notebook n WHERE n.book = w.book AND n.unit = w.unit AND "
       "n.word = w.word AND n.typed <> ''), '') "
       "FROM record_words w WHERE w.book = ? AND w.wrong > 0 "
       "ORDER BY w.wrong DESC, w.unit, w.word LIMIT ?",
       {num(book), num(kOftenWrongShown)}},
      error);
  for (const auto& row : wrong) {
    if (row.size() < 4) continue;
    OftenWrong w;
    w.word = {book, static_cast<int>(engine::sqlInt(row[0])), engine::sqlText(row[1])};
    w.wrong = static_cast<int>(engine::sqlInt(row[2]));
    w.typical = engine::sqlText(row[3]);
    p.oftenWrong.push_back(std::move(w));
  }
  return p;
}

// The left joins keep each word of the book, and the WHERE then drops those with neither an answer
// on record nor a notebook entry.
std::vector<WordMark> readWordMarks(const engine::SettingsStore& store, int book,
                                    const std::vector<WordKey>& words, std::string& error) {
  std::vector<WordMark> marks;
  auto rows = readRows(
      store,
      {std::string(kBookWords) +
           "SELECT w.unit, w.word, r.last_right, n.rowid IS NOT NULL FROM w "
           "LEFT JOIN record_words r ON r.book = ?1 AND r.unit = w.unit AND r.word = w.word "
           "LEFT JOIN notebook n ON n.book = ?1 AND n.unit = w.unit AND n.word = w.word "
           "WHERE r.last_right IS NOT NULL OR n.rowid IS NOT NULL ORDER BY w.unit, w.word",
       {num(book), SqlValue(wordKeysJson(words))}},
      error);
  marks.reserve(rows.size());
  for (const auto& row : rows) {
    if (row.size() < 4) continue;
    WordMark mark;
    mark.word.book = book;
    mark.word.unit = static_cast<int>(engine::sqlInt(row[0]));
    mark.word.word = engine::sqlText(row[1]);
    mark.lastRight = engine::sqlInt(row[2]) == 1;
    // n.rowid is NULL just where the join found no entry, so this column is 1 or 0.
    mark.inNotebook = engine::sqlInt(row[3]) == 1;
    marks.push_back(std::move(mark));
  }
  return marks;
}

// Indexed by unit number, so slot 0 is never filled and -1 means no stars kept. With unitCount 3
// and 2 stars for unit 2 the result is -1, -1, 2, -1.
std::vector<int> readUnitStars(const engine::SettingsStore& store, int book, int unitCount,
                               std::string& error) {
  std::vector<int> stars(static_cast<std::size_t>(std::max(unitCount, 0)) + 1, -1);
  auto rows = readRows(
      store, {"SELECT unit, stars FROM record_unit_stars WHERE book = ?", {num(book)}}, error);
  for (const auto& row : rows) {
    if (row.size() < 2) continue;
    // Checked before it is used as an index, so a unit outside the book is skipped instead of
    // writing past the end.
    const long long u = engine::sqlInt(row[0]);
    if (u >= 1 && u <= unitCount)
      stars[static_cast<std::size_t>(u)] = static_cast<int>(engine::sqlInt(row[1]));
  }
  return stars;
}

// Returns how many rows were removed, 0 when the tables were already empty and -1 on failure. A
// table missing from kTables is neither counted nor erased.
long long eraseLearningRecord(engine::SettingsStore& store, std::string& error) {
  static constexpr const char* kTables[] = {
      "notebook",    "record_words", "record_spellings", "record_rounds", "record_unit_stars",
      "record_days", "memory",       "memory_recalls",   "memory_factor", "lesson_days"};
  // Counted first: the store reports no changes, and nothing else writes between the two on
  // the one thread that writes the record.
  std::string count = "SELECT 0";
  std::vector<engine::SqlStatement> erase;
  // Table names cannot be bound as parameters, so they are joined into the text from the fixed
  // list. The counts add up to one number in a single query.
  for (const char* table : kTables) {
    count += std::string(" + (SELECT COUNT(*) FROM ") + table + ")";
    erase.push_back({std::string("DELETE FROM ") + table, {}});
  }
  std::vector<engine::SqlRow> rows;
  // Nothing is erased unless the count came back as exactly one value.
  if (!store.query({count, {}}, rows, error) || rows.size() != 1 || rows[0].size() != 1) {
    if (error.empty()) error = "the record could not be counted";
    return -1;
  }
  // The deletes go in one run, a single transaction, so the record is not left half erased.
  if (!store.run(erase, error)) return -1;
  return engine::sqlInt(rows[0][0]);
}

}  // namespace wf
