/*
 * Finds each entry's word by scanning its unit from word 1 until the English text matches exactly.
 */
#include "content/notebook.h"

#include "content/word_dictionary.h"

namespace wf {

std::vector<WordInfo> reviewWords(const engine::ValueMap& dict, int book,
                                  const std::vector<NotebookEntry>& entries) {
  std::vector<WordInfo> words;
  words.reserve(entries.size());
  for (const NotebookEntry& e : entries) {
    const int count = wordCountOf(dict, book, e.unit);
    for (int w = 1; w <= count; ++w) {
      WordInfo info = wordAt(dict, book, e.unit, w);
      if (info.enText == e.word) {
        words.push_back(std::move(info));
        // The first match ends the scan, so an entry gives at most one question.
        break;
      }
    }
  }
  return words;
}

}  // namespace wf
