#include "content/stored_schema.h"

namespace wf {

const std::vector<engine::Migration>& storedSchema() {
  static const std::vector<engine::Migration> steps = {
      // Form posts the service has not acknowledged yet, sent again oldest first.
      {1,
       "CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, postid TEXT NOT NULL UNIQUE, "
       "url TEXT NOT NULL, body TEXT NOT NULL, queued REAL NOT NULL)"},
  };
  return steps;
}

}  // namespace wf
