#pragma once

namespace wf {

// Where the questions of a round, and so each of its answers, came from: a test of ticked
// units, a review of the notebook's words due, a round again of a round's wrong words, today's
// lesson, or the second ask of a word answered wrong in a lesson or review. Only a review or a
// lesson moves notebook entries up; only a test wins a unit its stars; a second ask leaves the
// notebook as the first answer left it.
enum class AnswerSource { Test, Review, Again, Lesson, Retry };

// "test", "review", "again", "lesson", "retry": the name stored in the record, exported and
// traced.
const char* answerSourceName(AnswerSource source);

}  // namespace wf
