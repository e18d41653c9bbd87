#include "progress/schema.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "content/book_id.h"
#include "content/content_keys.h"
#include "engine/storage/configuration.h"
#include "progress/memory_store.h"

namespace wf {

namespace {

// Upper bound on shelf indexes looked at: the catalogue numbers its books from 1 without gaps.
constexpr int kMostBooks = 256;

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A store from before the first step may still hold this installation's settings.
bool holdsSettings(const engine::SettingsStore& store) {
  std::vector<engine::SqlRow> rows;
  std::string ignored;
  return store.query({"SELECT 1 FROM settings LIMIT 1", {}}, rows, ignored) && !rows.empty();
}

}  // namespace

const std::vector<engine::Migration>& progressSchema() {
  static const std::vector<engine::Migration> steps = {
      // Was the outbox of form posts; the engine makes that table itself now.
      {1, ""},
      // The mistakes notebook: one row per word answered wrong, with its review box (1-5) and
      // the local midnight it is next due (seconds since 1970). Book is the shelf index.
      {2,
       "CREATE TABLE notebook (book INTEGER NOT NULL, unit INTEGER NOT NULL, word TEXT NOT NULL, "
       "box INTEGER NOT NULL, due INTEGER NOT NULL, wrong INTEGER NOT NULL DEFAULT 0, "
       "typed TEXT NOT NULL DEFAULT '', PRIMARY KEY (book, unit, word));"
       "CREATE INDEX notebook_due ON notebook (book, due)"},
      // The learning record. Events are folded into one row per word, per day and per unit's
      // best stars as they happen, so what the parent area shows is read along an index whatever
      // the record's length; rounds keep one row each for the score chart and the export.
      {3,
       "CREATE TABLE record_words (book INTEGER NOT NULL, unit INTEGER NOT NULL, "
       "word TEXT NOT NULL, seen INTEGER NOT NULL DEFAULT 0, heard INTEGER NOT NULL DEFAULT 0, "
       "answered REAL, last_right INTEGER, wrong INTEGER NOT NULL DEFAULT 0, "
       "PRIMARY KEY (book, unit, word));"
       "CREATE INDEX record_words_known ON record_words (book, last_right);"
       "CREATE INDEX record_words_wrong ON record_words (book, wrong);"
       "CREATE TABLE record_spellings (book INTEGER NOT NULL, unit INTEGER NOT NULL, "
       "word TEXT NOT NULL, typed TEXT NOT NULL, times INTEGER NOT NULL, last REAL NOT NULL, "
       "PRIMARY KEY (book, unit, word, typed));"
       "CREATE TABLE record_rounds (seq INTEGER PRIMARY KEY AUTOINCREMENT, book INTEGER NOT NULL, "
       "units TEXT NOT NULL, type INTEGER NOT NULL, source TEXT NOT NULL, "
       "questions INTEGER NOT NULL, right_answers INTEGER NOT NULL, started REAL NOT NULL, "
       "ended REAL NOT NULL);"
       "CREATE INDEX record_rounds_book ON record_rounds (book, source, ended);"
       "CREATE TABLE record_unit_stars (book INTEGER NOT NULL, unit INTEGER NOT NULL, "
       "stars INTEGER NOT NULL, PRIMARY KEY (book, unit));"
       "CREATE TABLE record_days (day INTEGER PRIMARY KEY, seconds REAL NOT NULL)"},
      // The parent area's most-often-wrong words are read in the index's own order, so no
      // sort of the book's words is needed.
      {4,
       "DROP INDEX record_words_wrong;"
       "CREATE INDEX record_words_often_wrong ON record_words (book, wrong DESC, unit, word)"},
      // Every row of a book also keeps the book's content id, which stays when the shelf is
      // ordered anew. Rows stored before are given theirs from temp.shelf_books (filled from the
      // catalogue by migrateProgress; 0 where the catalogue has no such book).
      {5,
       "CREATE TEMP TABLE IF NOT EXISTS shelf_books (book INTEGER PRIMARY KEY, id INTEGER);"
       "ALTER TABLE notebook ADD COLUMN book_id INTEGER NOT NULL DEFAULT 0;"
       "ALTER TABLE record_words ADD COLUMN book_id INTEGER NOT NULL DEFAULT 0;"
       "ALTER TABLE record_spellings ADD COLUMN book_id INTEGER NOT NULL DEFAULT 0;"
       "ALTER TABLE record_rounds ADD COLUMN book_id INTEGER NOT NULL DEFAULT 0;"
       "ALTER TABLE record_unit_stars ADD COLUMN book_id INTEGER NOT NULL DEFAULT 0;"
       "UPDATE notebook SET book_id = COALESCE((SELECT id FROM temp.shelf_books s "
       "WHERE s.book = notebook.book), 0);"
       "UPDATE record_words SET book_id = COALESCE((SELECT id FROM temp.shelf_books s "
       "WHERE s.book = record_words.book), 0);"
       "UPDATE record_spellings SET book_id = COALESCE((SELECT id FROM temp.shelf_books s "
       "WHERE s.book = record_spellings.book), 0);"
       "UPDATE record_rounds SET book_id = COALESCE((SELECT id FROM temp.shelf_books s "
       "WHERE s.book = record_rounds.book), 0);"
       "UPDATE record_unit_stars SET book_id = COALESCE((SELECT id FROM temp.shelf_books s "
       "WHERE s.book = record_unit_stars.book), 0)"},
      // A word's usual misspelling is read along this index in its own order (most often,
      // then latest), instead of sorting the word's spellings.
      {6,
       "CREATE INDEX record_spellings_usual ON record_spellings "
       "(book, unit, word, times DESC, last DESC)"},
      // Notebook rows of words their book does not have (a damaged or old store) can never be
      // asked: they go. Only books whose words temp.book_words lists (filled from the
      // catalogue by migrateProgress) are looked at, so a missing catalogue removes nothing.
      {7,
       "CREATE TEMP TABLE IF NOT EXISTS book_words (book INTEGER, unit INTEGER, word TEXT, "
       "PRIMARY KEY (book, unit, word));"
       "DELETE FROM notebook WHERE EXISTS (SELECT 1 FROM temp.book_words b "
       "WHERE b.book = notebook.book) AND NOT EXISTS (SELECT 1 FROM temp.book_words b "
       "WHERE b.book = notebook.book AND b.unit = notebook.unit AND b.word = notebook.word)"},
      // Each day of use keeps its local date as written, so the chart shows the same days
      // whatever the time zone is later; days written before get theirs in the zone of now.
      {8,
       "ALTER TABLE record_days ADD COLUMN date TEXT NOT NULL DEFAULT '';"
       "UPDATE record_days SET date = date(day, 'unixepoch', 'localtime');"
       "CREATE INDEX record_days_date ON record_days (date)"},
      // Every met word's memory state, the recalls the child's factor is fitted to, and each
      // day's lesson.
      memorySchemaStep(9),
  };
  return steps;
}

const std::vector<StoredTable>& storedTables() {
  static const std::vector<StoredTable> tables = {
      {"notebook",
       "CREATE TABLE notebook (book INTEGER NOT NULL, unit INTEGER NOT NULL, word TEXT NOT NULL, "
       "box INTEGER NOT NULL, due INTEGER NOT NULL, wrong INTEGER NOT NULL DEFAULT 0, "
       "typed TEXT NOT NULL DEFAULT '', book_id INTEGER NOT NULL DEFAULT 0, "
       "PRIMARY KEY (book, unit, word));"
       "CREATE INDEX notebook_due ON notebook (book, due)"},
      {"record_words",
       "CREATE TABLE record_words (book INTEGER NOT NULL, unit INTEGER NOT NULL, "
       "word TEXT NOT NULL, seen INTEGER NOT NULL DEFAULT 0, heard INTEGER NOT NULL DEFAULT 0, "
       "answered REAL, last_right INTEGER, wrong INTEGER NOT NULL DEFAULT 0, "
       "book_id INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (book, unit, word));"
       "CREATE INDEX record_words_known ON record_words (book, last_right);"
       "CREATE INDEX record_words_often_wrong ON record_words (book, wrong DESC, unit, word)"},
      {"record_spellings",
       "CREATE TABLE record_spellings (book INTEGER NOT NULL, unit INTEGER NOT NULL, "
       "word TEXT NOT NULL, typed TEXT NOT NULL, times INTEGER NOT NULL, last REAL NOT NULL, "
       "book_id INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (book, unit, word, typed));"
       "CREATE INDEX record_spellings_usual ON record_spellings "
       "(book, unit, word, times DESC, last DESC)"},
      {"record_rounds",
       "CREATE TABLE record_rounds (seq INTEGER PRIMARY KEY AUTOINCREMENT, book INTEGER NOT NULL, "
       "units TEXT NOT NULL, type INTEGER NOT NULL, source TEXT NOT NULL, "
       "questions INTEGER NOT NULL, right_answers INTEGER NOT NULL, started REAL NOT NULL, "
       "ended REAL NOT NULL, book_id INTEGER NOT NULL DEFAULT 0);"
       "CREATE INDEX record_rounds_book ON record_rounds (book, source, ended)"},
      {"record_unit_stars",
       "CREATE TABLE record_unit_stars (book INTEGER NOT NULL, unit INTEGER NOT NULL, "
       "stars INTEGER NOT NULL, book_id INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (book, unit))"},
      {"record_days",
       "CREATE TABLE record_days (day INTEGER PRIMARY KEY, seconds REAL NOT NULL, "
       "date TEXT NOT NULL DEFAULT '');"
       "CREATE INDEX record_days_date ON record_days (date)"},
  };
  // With the memory model's and the lesson's tables, which memory_store keeps.
  static const std::vector<StoredTable> all = [] {
    std::vector<StoredTable> t = tables;
    t.insert(t.end(), memoryTables().begin(), memoryTables().end());
    return t;
  }();
  return all;
}

std::vector<std::string> remakeMissingTables(engine::SettingsStore& store, std::string& error) {
  std::vector<std::string> remade;
  for (const StoredTable& table : storedTables()) {
    std::vector<engine::SqlRow> rows;
    std::string why;
    if (!store.query({"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                      {std::string(table.name)}},
                     rows, why)) {
      error = "cannot list the stored tables: " + why;
      return remade;
    }
    if (!rows.empty()) continue;
    // The statements of one table go in as one transaction, split at each statement's end.
    std::vector<engine::SqlStatement> statements;
    std::string text = table.create;
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t end = std::min(text.find(';', from), text.size());
      statements.push_back({text.substr(from, end - from), {}});
      from = end + 1;
    }
    if (!store.run(statements, why)) {
      error = std::string("cannot make the missing table ") + table.name + " again: " + why;
      return remade;
    }
    remade.push_back(table.name);
  }
  return remade;
}

std::vector<ShelfBook> shelfBooksOf(const engine::Configuration& catalogue) {
  std::vector<ShelfBook> shelf;
  const engine::ValueMap& dict = catalogue.getMap(kWordDictionaryKey);
  for (int book = 1; book <= kMostBooks; ++book) {
    const BookId id = bookIdOf(catalogue, book);
    if (id.value == 0) break;
    shelf.push_back({book, id.value, bookWordKeys(dict, book)});
  }
  return shelf;
}

std::string backupPathOf(const std::string& storePath, int version) {
  return storePath + ".v" + std::to_string(version) + ".backup";
}

int migrateProgress(engine::SettingsStore& store, const std::vector<ShelfBook>& shelf,
                    std::string& error) {
  const std::vector<engine::Migration>& steps = progressSchema();
  const int version = store.schemaVersion();
  if (version == steps.back().version) {
    // Up to date, but a table may have been dropped or lost with a damaged page: without it
    // its answers are never stored.
    for (const std::string& name : remakeMissingTables(store, error))
      std::fprintf(stderr, "wordfinch: the stored table %s was missing and is made again\n",
                   name.c_str());
    return version;
  }
  if (version > steps.back().version) return version;

  // The copy is what a parent (or a later fix) goes back to if a step goes wrong in the field.
  // A fresh store has nothing to lose; a store in memory has no file.
  if (!store.path().empty() && (version > 0 || holdsSettings(store))) {
    const std::string backup = backupPathOf(store.path(), version);
    const std::string fresh = backup + ".part";
    std::string why;
    if (exists(fresh) && std::remove(fresh.c_str()) != 0) {
      error = "cannot remove the stale copy " + fresh;
      return version;
    }
    if (!store.copyTo(fresh, why) || std::rename(fresh.c_str(), backup.c_str()) != 0) {
      std::remove(fresh.c_str());
      error = "no copy of the store before its schema steps, so none ran: " + why;
      return version;
    }
  }

  std::string why;
  std::vector<engine::SqlStatement> fill = {
      {"CREATE TEMP TABLE IF NOT EXISTS shelf_books (book INTEGER PRIMARY KEY, id INTEGER)", {}},
      {"DELETE FROM temp.shelf_books", {}}};
  fill.push_back(
      {"CREATE TEMP TABLE IF NOT EXISTS book_words (book INTEGER, unit INTEGER, "
       "word TEXT, PRIMARY KEY (book, unit, word))",
       {}});
  fill.push_back({"DELETE FROM temp.book_words", {}});
  for (const ShelfBook& b : shelf) {
    const engine::SqlValue book(static_cast<long long>(b.book));
    fill.push_back({"INSERT OR REPLACE INTO temp.shelf_books (book, id) VALUES (?, ?)",
                    {book, engine::SqlValue(static_cast<long long>(b.id))}});
    for (const WordKey& w : b.words)
      fill.push_back({"INSERT OR IGNORE INTO temp.book_words (book, unit, word) VALUES (?, ?, ?)",
                      {book, engine::SqlValue(static_cast<long long>(w.unit)), w.word}});
  }
  if (!store.run(fill, why) && store.isPersistent()) {
    error = "cannot list the shelf's books: " + why;
    return version;
  }
  const int reached = store.migrate(steps, error);
  if (reached == steps.back().version) {
    std::string remakeError;
    for (const std::string& name : remakeMissingTables(store, remakeError))
      std::fprintf(stderr, "wordfinch: the stored table %s was missing and is made again\n",
                   name.c_str());
    if (!remakeError.empty()) error = remakeError;
  }
  static_cast<void>(store.run(
      {{"DROP TABLE IF EXISTS temp.shelf_books", {}}, {"DROP TABLE IF EXISTS temp.book_words", {}}},
      why));
  return reached;
}

}  // namespace wf
