#include "content/stored_schema.h"

#include "content/memory_store.h"

namespace wf {

const std::vector<engine::Migration>& storedSchema() {
  static const std::vector<engine::Migration> steps = {
      // Form posts the service has not acknowledged yet, sent again oldest first.
      {1,
       "CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, postid TEXT NOT NULL UNIQUE, "
       "url TEXT NOT NULL, body TEXT NOT NULL, queued REAL NOT NULL)"},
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
      // Every met word's memory state, the recalls the child's factor is fitted to, and each
      // day's lesson.
      memorySchemaStep(5),
  };
  return steps;
}

}  // namespace wf
