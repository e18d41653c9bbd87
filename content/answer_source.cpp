/*
 * Turns an answer source into fixed lower-case text; Test, or a value outside the enum, leaves the
 * switch and gives "test".
 */
#include "content/answer_source.h"

namespace wf {

const char* answerSourceName(AnswerSource source) {
  switch (source) {
    case AnswerSource::Review:
      return "review";
    case AnswerSource::Again:
      return "again";
    case AnswerSource::Lesson:
      return "lesson";
    case AnswerSource::Retry:
      return "retry";
    case AnswerSource::Test:
      break;
  }
  return "test";
}

}  // namespace wf
