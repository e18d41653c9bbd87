#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/answer_source.h"
#include "content/learning_record.h"
#include "progress/transaction.h"

namespace wf::engine {
class Engine;
}

namespace wf {

// Each call stores one event of the child's record in one transaction (progress/events.h)
// and, once it is committed, puts its lines in the trace. A write that fails is reported on
// stderr, is not traced, and leaves the screen running: the record is a view for parents,
// never a reason to stop a child. The words' content id is filled in from the catalogue.
bool recordCardShown(engine::Engine& engine, const RecordedWord& word);
bool recordRowHeard(engine::Engine& engine, const RecordedWord& word);
// One answer given with OK: the word's notebook entry and its record rows together; then the
// "answer" line, the "notebook" line (when the entry changed) and the "record" result line.
// An answer that could not be stored still has its "answer" line, and nothing else. `also`
// writes more rows of the record inside the answer's transaction (progress/events.h); the
// caller traces what they mean once this returns true.
bool recordAnswerGiven(engine::Engine& engine, const RecordedWord& word, bool right,
                       const std::string& typed, AnswerSource source, const JoinedWrite& also = {});
// The end of a round; rounds without questions are not kept.
bool recordRoundEnd(engine::Engine& engine, const RoundRecord& round);
// Seconds of use on the local day starting at `day`.
bool recordUse(engine::Engine& engine, std::int64_t day, double seconds);

// The marks of a book's words; a record that cannot be read gives none and a line on stderr.
std::vector<WordMark> bookWordMarks(engine::Engine& engine, int book);

// The word at (book, unit, word number) of the catalogue, as the record names it.
RecordedWord catalogueWord(engine::Engine& engine, int book, int unit, int wordNo);

// Brings the record's tables to the last schema step (a copy of the file made first), and
// brings notebook entries due beyond the longest interval back within it; a failure is
// reported on stderr and the app runs on with what the store has.
void migrateRecord(engine::Engine& engine);

}  // namespace wf
