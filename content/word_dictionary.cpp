/*
 * Reads numbers and texts from a dictionary by key and assembles them into a book's words. The
 * reads share one lookup that never inserts; gathering follows the stored unit and word counts,
 * and sorting is a separate step on the finished list.
 */
#include "content/word_dictionary.h"

#include "content/content_keys.h"
#include "content/text_join.h"

namespace wf {

namespace {

// The pointer refers to the dictionary's own value, so it must not outlive that entry.
const engine::Value* find(const engine::ValueMap& dict, const std::string& key) {
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}

}  // namespace

int dictInt(const engine::ValueMap& dict, const std::string& key) {
  const engine::Value* v = find(dict, key);
  return v ? v->asInt() : 0;
}

std::string dictText(const engine::ValueMap& dict, const std::string& key) {
  const engine::Value* v = find(dict, key);
  return v ? v->asString() : std::string();
}

float dictFloat(const engine::ValueMap& dict, const std::string& key) {
  const engine::Value* v = find(dict, key);
  return v ? v->asFloat() : 0.0f;
}

int unitCountOf(const engine::ValueMap& dict, int bookIndex) {
  return dictInt(dict, unitNumKey(bookIndex));
}

int wordCountOf(const engine::ValueMap& dict, int bookIndex, int unit) {
  return dictInt(dict, wordNumKey(bookIndex, unit));
}

WordInfo wordAt(const engine::ValueMap& dict, int bookIndex, int unit, int word) {
  return WordInfo(bookIndex, unit, word, dictText(dict, wordCnKey(bookIndex, unit, word)),
                  dictText(dict, wordEnKey(bookIndex, unit, word)));
}

std::list<WordInfo> gatherBookWords(const engine::ValueMap& dict, int bookIndex) {
  std::list<WordInfo> words;
  const int units = unitCountOf(dict, bookIndex);
  // Units and words count from 1, and a missing or negative count skips its loop. A count of 3
  // with two words stored still gives three entries, the last with empty texts.
  for (int u = 1; u <= units; ++u) {
    const int count = wordCountOf(dict, bookIndex, u);
    for (int w = 1; w <= count; ++w) words.push_back(wordAt(dict, bookIndex, u, w));
  }
  return words;
}

void sortBookWords(std::list<WordInfo>& words) {
  words.sort(compare_wordInfo);
}

std::string phoneticLine(const std::string& transcription) {
  return joinText({"[ ", transcription, " ]"});
}

}  // namespace wf
