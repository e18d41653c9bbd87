// Links wf_progress alone.
#include <cstdio>
#include <string>

#include "engine/storage/settings_store.h"
#include "progress/events.h"
#include "progress/schema.h"

int main() {
  std::string error;
  auto store = wf::engine::SettingsStore::open("/nonexistent/settings.sqlite", error);
  wf::migrateProgress(*store, {}, error);
  wf::AnswerEvent answer;
  answer.word = {1, 1, "cat", 7};
  answer.typed = "cta";
  wf::AnswerStored stored;
  // The calls pull the store, the migration and the answer recording into the link. The outcome is
  // only printed: main returns 0 whether or not the answer was kept.
  const bool kept = wf::storeAnswer(*store, answer, stored, error);
  std::printf("%d %d\n", kept ? 1 : 0, stored.notebook.box);
  return 0;
}
