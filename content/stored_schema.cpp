#include "content/stored_schema.h"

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
  };
  return steps;
}

}  // namespace wf
