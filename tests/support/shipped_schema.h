#pragma once

#include <vector>

#include "engine/storage/settings_store.h"

namespace wf::test {

// The steps exactly as each earlier version shipped them (version 1 made the outbox, which the
// engine makes itself now).
inline const std::vector<engine::Migration> kShippedSchema = {
    {1,
     "CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, postid TEXT NOT NULL UNIQUE, "
     "url TEXT NOT NULL, body TEXT NOT NULL, queued REAL NOT NULL)"},
    {2,
     "CREATE TABLE notebook (book INTEGER NOT NULL, unit INTEGER NOT NULL, word TEXT NOT NULL, "
     "box INTEGER NOT NULL, due INTEGER NOT NULL, wrong INTEGER NOT NULL DEFAULT 0, "
     "typed TEXT NOT NULL DEFAULT '', PRIMARY KEY (book, unit, word));"
     "CREATE INDEX notebook_due ON notebook (book, due)"},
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
    {4,
     "DROP INDEX record_words_wrong;"
     "CREATE INDEX record_words_often_wrong ON record_words (book, wrong DESC, unit, word)"},
};

}  // namespace wf::test
