#pragma once

namespace wf {

// Where the questions of a round, and so each of its answers, came from: a test of ticked
// units, a review of the notebook's words due, or a round again of a round's wrong words. Only
// a review moves notebook entries up; only a test wins a unit its stars.
enum class AnswerSource { Test, Review, Again };

// "test", "review", "again": the name stored in the record, exported and traced.
const char* answerSourceName(AnswerSource source);

}  // namespace wf
