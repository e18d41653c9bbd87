#pragma once

#include <cstdint>
#include <string>

#include "content/answer_source.h"
#include "content/learning_record.h"
#include "content/notebook.h"
#include "engine/storage/settings_store.h"
#include "progress/transaction.h"

namespace wf {

// One call per event of the child's record, each one transaction: what the event writes (the
// notebook row, the record rows, and whatever `also` adds) is stored together or not at all,
// so a killed run keeps whole events. True once committed; the caller traces the event only
// then. False with error (nothing stored) otherwise.
//
// `also` runs inside the same transaction after the event's own rows, for tables kept by other
// parts of this layer (e.g. a word's memory state): it writes through the Transaction and
// returns false to fail the whole event.

struct AnswerEvent {
  RecordedWord word;  // book (shelf index), unit, English text, content id
  std::string typed;
  bool right = false;
  AnswerSource source = AnswerSource::Test;
  double when = 0;  // wall clock, seconds since 1970
};

struct AnswerStored {
  NotebookChange notebook;  // what the answer did to the word's notebook entry
};

// An answer given with OK: its notebook entry (review_schedule.h's rule) and its record rows.
[[nodiscard]] bool storeAnswer(engine::SettingsStore& store, const AnswerEvent& answer,
                               AnswerStored& stored, std::string& error,
                               const JoinedWrite& also = {});

// A word card shown; a row of a listening list heard.
[[nodiscard]] bool storeCardShown(engine::SettingsStore& store, const RecordedWord& word,
                                  std::string& error, const JoinedWrite& also = {});
[[nodiscard]] bool storeRowHeard(engine::SettingsStore& store, const RecordedWord& word,
                                 std::string& error, const JoinedWrite& also = {});

// The end of a round (its row and the units' best stars); a round without questions is not
// kept (false, error empty).
[[nodiscard]] bool storeRoundEnd(engine::SettingsStore& store, const RoundRecord& round,
                                 std::string& error, const JoinedWrite& also = {});

// Seconds of use on the local day starting at `day`; none (false, error empty) for 0 or less.
[[nodiscard]] bool storeUse(engine::SettingsStore& store, std::int64_t day, double seconds,
                            std::string& error);

}  // namespace wf
