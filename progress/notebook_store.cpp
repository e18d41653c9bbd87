/*
 * Reads a book's notebook entries and applies answers to them. The due list and the summary join
 * the table to the book's words, so entries of other words stay out. writeNotebookAnswer reads the
 * entry through the caller's transaction, asks afterAnswer for the next box and due time, and
 * deletes, inserts or updates the row to match. bringFarDuesNear writes through the store instead,
 * in a run of its own.
 */
#include "progress/notebook_store.h"

#include <algorithm>

#include "content/review_schedule.h"
#include "progress/book_words_sql.h"

namespace wf {

namespace {

using engine::SqlRow;
using engine::SqlValue;

// entryOf reads by this order, and readDueEntries spells out the same seven columns with a prefix,
// so all three change together.
constexpr const char* kColumns = "book, unit, word, box, due, wrong, typed";

SqlValue num(long long v) {
  return SqlValue{v};
}

NotebookEntry entryOf(const SqlRow& row) {
  NotebookEntry e;
  if (row.size() < 7) return e;
  e.book = static_cast<int>(engine::sqlInt(row[0]));
  e.unit = static_cast<int>(engine::sqlInt(row[1]));
  e.word = engine::sqlText(row[2]);
  e.box = static_cast<int>(engine::sqlInt(row[3]));
  e.due = engine::sqlInt(row[4]);
  e.wrong = static_cast<int>(engine::sqlInt(row[5]));
  e.typed = engine::sqlText(row[6]);
  return e;
}

engine::SqlStatement entryQuery(int book, int unit, const std::string& word) {
  return {
      std::string("SELECT ") + kColumns + " FROM notebook WHERE book = ? AND unit = ? AND word = ?",
      {num(book), num(unit), SqlValue(word)}};
}

}  // namespace

bool readDueEntries(const engine::SettingsStore& store, int book, const std::vector<WordKey>& words,
                    WallSeconds now, std::size_t limit, std::vector<NotebookEntry>& entries,
                    std::string& error) {
  entries.clear();
  std::vector<SqlRow> rows;
  // In SQLite, CROSS JOIN fixes the loop order: the book's words outside, a lookup in notebook
  // inside. The numbered parameters depend on the order of the bound values: time third, limit
  // fourth.
  const std::string sql =
      std::string(kBookWords) +
      "SELECT n.book, n.unit, n.word, n.box, n.due, n.wrong, n.typed "
      "FROM w CROSS JOIN notebook n ON n.book = ?1 AND n.unit = w.unit AND n.word = w.word "
      "WHERE n.due <= ?3 ORDER BY n.due, n.rowid LIMIT ?4";
  if (!store.query({sql,
                    {num(book), SqlValue(wordKeysJson(words)), SqlValue(now),
                     num(static_cast<long long>(limit))}},
                   rows, error))
    return false;
  entries.reserve(rows.size());
  for (const SqlRow& row : rows) entries.push_back(entryOf(row));
  return true;
}

std::optional<NotebookEntry> readEntry(const engine::SettingsStore& store, int book, int unit,
                                       const std::string& word, std::string& error) {
  std::vector<SqlRow> rows;
  if (!store.query(entryQuery(book, unit, word), rows, error) || rows.empty()) return std::nullopt;
  return entryOf(rows.front());
}

bool readSummary(const engine::SettingsStore& store, int book, const std::vector<WordKey>& words,
                 WallSeconds now, NotebookSummary& summary, std::string& error) {
  summary = {};
  std::vector<SqlRow> rows;
  // CASE gives NULL for an entry not yet due, and COUNT skips it. MIN takes in every entry of the
  // book's words, so nextDue may lie in the past.
  const std::string sql = std::string(kBookWords) +
                          // One walk of the book's words gives both figures.
                          "SELECT MIN(n.due), COUNT(CASE WHEN n.due <= ?3 THEN 1 END) "
                          "FROM w CROSS JOIN notebook n "
                          "ON n.book = ?1 AND n.unit = w.unit AND n.word = w.word";
  if (!store.query({sql, {num(book), SqlValue(wordKeysJson(words)), SqlValue(now)}}, rows, error))
    return false;
  if (rows.empty() || rows.front().size() < 2) return true;
  const SqlRow& row = rows.front();
  // MIN over no entries is NULL; nextDue then keeps its default.
  if (!std::holds_alternative<std::nullptr_t>(row[0])) summary.nextDue = engine::sqlInt(row[0]);
  summary.dueNow =
      std::min(static_cast<std::size_t>(std::max(engine::sqlInt(row[1]), 0LL)), kDueCountCap);
  return true;
}

// Entries exactly at the latest due time are left alone, so a second run with the same `now`
// changes nothing. Without books nothing is run and the result is true.
bool bringFarDuesNear(engine::SettingsStore& store, const std::vector<int>& books, WallSeconds now,
                      std::string& error) {
  const WallSeconds latest = latestDue(now);
  std::vector<engine::SqlStatement> statements;
  for (int book : books)
    statements.push_back({"UPDATE notebook SET due = ?1 WHERE book = ?2 AND due > ?1",
                          {SqlValue(latest), num(book)}});
  return statements.empty() || store.run(statements, error);
}

bool writeNotebookAnswer(Transaction& transaction, int book, int bookId, int unit,
                         const std::string& word, const std::string& typed, bool right,
                         AnswerSource source, WallSeconds now, NotebookChange& change) {
  // Reset first, so nothing of an earlier answer survives the returns that write nothing.
  change = {};
  // The box follows a word's first answer only; its second ask leaves the entry as it is.
  if (source == AnswerSource::Retry) return transaction.ok();
  std::vector<SqlRow> rows;
  if (!transaction.query(entryQuery(book, unit, word), rows)) return false;
  std::optional<ReviewEntry> before;
  if (!rows.empty()) {
    const NotebookEntry entry = entryOf(rows.front());
    before = ReviewEntry{entry.box, entry.due};
  }
  // The flag is true for reviews and lessons only. An empty result means the word has no place in
  // the notebook.
  const std::optional<ReviewEntry> after = afterAnswer(
      before, right, source == AnswerSource::Review || source == AnswerSource::Lesson, now);
  // A right answer outside a review, or of a word not kept, changes nothing; a wrong one always
  // counts.
  if (right && after == before) return true;
  const SqlValue b = num(book);
  const SqlValue u = num(unit);
  engine::SqlStatement statement;
  // A right answer gets here only when something changed, so an empty `after` then means the word
  // was kept and now leaves.
  if (!after) {
    statement = {"DELETE FROM notebook WHERE book = ? AND unit = ? AND word = ?", {b, u, word}};
  } else if (!right) {
    // The count grows inside the same statement, so no answer is ever counted twice or lost.
    statement = {
        "INSERT INTO notebook (book, unit, word, box, due, wrong, typed, book_id) "
        "VALUES (?, ?, ?, ?, ?, 1, ?, ?) ON CONFLICT (book, unit, word) DO UPDATE SET "
        "box = excluded.box, due = excluded.due, wrong = notebook.wrong + 1, typed = "
        "excluded.typed, book_id = excluded.book_id",
        {b, u, word, num(after->box), SqlValue(after->due), typed, num(bookId)}};
  } else {
    // A right answer moves box and due only; the wrong count and the last typed answer stay.
    statement = {"UPDATE notebook SET box = ?, due = ? WHERE book = ? AND unit = ? AND word = ?",
                 {num(after->box), SqlValue(after->due), b, u, word}};
  }
  if (!transaction.run(statement)) return false;
  change.written = true;
  // Box 0 and due 0 with `written` true stand for a removed entry.
  change.box = after ? after->box : 0;
  change.due = after ? after->due : 0;
  return true;
}

}  // namespace wf
