#pragma once

#include <map>
#include <random>
#include <string>
#include <string_view>

#include "content/word_info.h"
#include "engine/base/value.h"

namespace wf {

// The rules of the spelling test that need no screen: which words are asked and in what order,
// whether an answer is right, how long it may grow, and the share of right answers.

// An answer holds at most this many bytes; a space counts like any other character.
inline constexpr std::size_t kMaxAnswerLength = 30;

// Another character may be typed onto the answer.
inline bool hasRoomForMore(std::string_view answer) {
  return answer.size() < kMaxAnswerLength;
}

// Right when the typed text and the word are the same once every space is removed and the
// ASCII capitals are folded to lower case; all other bytes compare as they are. An empty
// answer, or one of spaces only, is never right (not even for an empty word).
bool isAnswerRight(std::string_view typed, std::string_view word);

// The words of the ticked units of the book, numbered from 1 in unit order, then word order:
// units 1..unitCount of the word dictionary, each read in `ticked` (a unit without an entry is
// entered as unticked). A unit's word count that is missing or below 1 adds no words; missing
// texts read empty.
std::map<int, WordInfo> gatherQuestions(const engine::ValueMap& dict, int bookIndex, int unitCount,
                                        std::map<int, bool>& ticked);

// Positions 1..count asking questions 1..count in turn.
std::map<int, int> straightOrder(int count);

// The questions of `order` put in a random order: a Fisher-Yates shuffle of them
// (engine::shuffleInPlace), so a seed gives the same order on every standard library.
void shuffleAskingOrder(std::map<int, int>& order, std::mt19937& random);

// The right answers' share in whole percent, rounded half away from zero in single precision;
// a test of no questions has 0.
int rightPercent(int questionCount, int wrongCount);
// The same written as "67%".
std::string rightPercentText(int questionCount, int wrongCount);

// The stars a round earns, read from the percentage the result screen shows, so the stars
// never disagree with it: 1 from 60 %, 2 from 80 %, 3 only with no wrong answer.
int starsFor(int questionCount, int wrongCount);

}  // namespace wf
