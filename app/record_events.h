#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/learning_record.h"

namespace wf::engine {
class Engine;
}

namespace wf {

// Each call writes one event of the learning record in one transaction and, once it is
// stored, puts a "record" line in the trace. A write that fails is reported on stderr, is not
// traced, and leaves the screen running: the record is a view for parents, never a reason to
// stop a child.
bool recordCardShown(engine::Engine& engine, const RecordedWord& word);
bool recordRowHeard(engine::Engine& engine, const RecordedWord& word);
// One answer of a round, right or not, with what was typed.
bool recordAnswerGiven(engine::Engine& engine, const RecordedWord& word, bool right,
                       const std::string& typed);
// The end of a round; rounds without questions are not kept.
bool recordRoundEnd(engine::Engine& engine, const RoundRecord& round);
// Seconds of use on the local day starting at `day`.
bool recordUse(engine::Engine& engine, std::int64_t day, double seconds);

// The marks of a book's words; a record that cannot be read gives none and a line on stderr.
std::vector<WordMark> bookWordMarks(engine::Engine& engine, int book);

// The word at (book, unit, word number) of the catalogue, as the record names it.
RecordedWord catalogueWord(engine::Engine& engine, int book, int unit, int wordNo);

}  // namespace wf
