#pragma once

#include <string>
#include <vector>

#include "content/book_words.h"
#include "engine/storage/settings_store.h"

namespace wf::engine {
class Configuration;
}

namespace wf {

// The numbered steps of the child's record in the settings database (its user_version). A new
// table or column is a new step at the end; a step that has shipped is never edited (step 1,
// the outbox, is now made by the engine itself and is kept as a step that does nothing), so
// every database in the field moves forward through the same steps.
const std::vector<engine::Migration>& progressSchema();

// Each table of the record as the last step leaves it (its CREATE statements, indexes
// included, separated by ';'). A table added or changed by a new step is changed here too; the
// schema test holds the two to the same columns and indexes.
struct StoredTable {
  const char* name;
  const char* create;
};
const std::vector<StoredTable>& storedTables();

// Makes again each table of storedTables() the store lacks (dropped, or lost with a damaged
// page), empty, each in a transaction of its own; returns their names. error set (and the rest
// left) when a table cannot be listed or made.
std::vector<std::string> remakeMissingTables(engine::SettingsStore& store, std::string& error);

// The shelf index, content id (catalogue "book%d_id") and words of each book of the catalogue:
// the record's rows keep both the index and the id (book, book_id), and a step may drop rows of
// words a book does not have (an empty list: the book's words are unknown, nothing is dropped).
struct ShelfBook {
  int book = 0;
  int id = 0;
  std::vector<WordKey> words;
};
std::vector<ShelfBook> shelfBooksOf(const engine::Configuration& catalogue);

// Brings the store to the last step. Before a step runs on a store that holds anything (a
// schema version or a setting), the whole file is copied aside (its name + ".v<version>.backup",
// replacing an older copy from the same version), and no step runs when the copy cannot be
// made. Each step runs in a transaction
// of its own: a failing step is rolled back and the store stays at the step before it (error
// says why). At the last step, a missing table is made again (remakeMissingTables, reported on
// stderr). A store from a newer version is left untouched. Returns the version reached.
int migrateProgress(engine::SettingsStore& store, const std::vector<ShelfBook>& shelf,
                    std::string& error);

// The name the copy made before moving a store on from `version` takes.
std::string backupPathOf(const std::string& storePath, int version);

}  // namespace wf
