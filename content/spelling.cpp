/*
 * Carries a spelling test from its word list to its stars. gatherQuestions numbers the words from
 * 1, straightOrder and shuffleAskingOrder map asking positions to those numbers, isAnswerRight
 * judges an answer, and the count of wrong ones gives percentage and stars.
 */
#include "content/spelling.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "content/word_dictionary.h"
#include "engine/base/random_order.h"

namespace wf {

namespace {

// Spaces removed and ASCII capitals folded, the form in which answers are compared.
std::string comparable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    // Only A to Z are folded, without the locale, so the bytes of UTF-8 letters pass unchanged.
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace

bool isAnswerRight(std::string_view typed, std::string_view word) {
  // Spaces alone are no answer either, so a question whose word is missing is never right.
  const std::string answer = comparable(typed);
  return !answer.empty() && answer == comparable(word);
}

std::map<int, WordInfo> gatherQuestions(const engine::ValueMap& dict, int bookIndex, int unitCount,
                                        std::map<int, bool>& ticked) {
  std::map<int, WordInfo> questions;
  int number = 0;
  for (int u = 1; u <= unitCount; ++u) {
    // operator[] enters a missing unit as false, which is why `ticked` is not const.
    if (!ticked[u]) continue;
    int words = wordCountOf(dict, bookIndex, u);
    // Numbers run on across units: with 10 words in unit 1 and unit 2 unticked, unit 3 starts at
    // 11.
    for (int w = 1; w <= words; ++w) questions.emplace(++number, wordAt(dict, bookIndex, u, w));
  }
  return questions;
}

std::map<int, int> straightOrder(int count) {
  std::map<int, int> order;
  for (int p = 1; p <= count; ++p) order.emplace_hint(order.end(), p, p);
  return order;
}

void shuffleAskingOrder(std::map<int, int>& order, std::mt19937& random) {
  std::vector<int> questions;
  questions.reserve(order.size());
  for (const auto& [position, question] : order) questions.push_back(question);
  engine::shuffleInPlace(questions, random);
  std::size_t next = 0;
  // Positions stay and only the questions move; both loops walk the map in key order.
  for (auto& [position, question] : order) question = questions[next++];
}

int rightPercent(int questionCount, int wrongCount) {
  if (questionCount <= 0) return 0;
  // 3 questions with 1 wrong give 66.67, so 67.
  return static_cast<int>(std::round(static_cast<float>(questionCount - wrongCount) /
                                     static_cast<float>(questionCount) * 100.0f));
}

std::string rightPercentText(int questionCount, int wrongCount) {
  char text[32];
  std::snprintf(text, sizeof text, "%d%s", rightPercent(questionCount, wrongCount), "%");
  return text;
}

int starsFor(int questionCount, int wrongCount) {
  if (questionCount <= 0) return 0;
  // Decided before the percentage, since 1 wrong in 1000 rounds to 100 but must not earn 3 stars.
  if (wrongCount <= 0) return 3;
  const int percent = rightPercent(questionCount, wrongCount);
  return percent >= 80 ? 2 : percent >= 60 ? 1 : 0;
}

}  // namespace wf
