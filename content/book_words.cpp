/*
 * Walks a book's units and words in the catalogue dictionary to list its word keys, and writes
 * such a list as compact JSON text.
 */
#include "content/book_words.h"

#include <cstdio>

#include "content/content_keys.h"
#include "content/word_dictionary.h"

namespace wf {

std::vector<WordKey> bookWordKeys(const engine::ValueMap& dict, int book) {
  std::vector<WordKey> words;
  const int units = unitCountOf(dict, book);
  for (int unit = 1; unit <= units; ++unit) {
    const int count = wordCountOf(dict, book, unit);
    for (int w = 1; w <= count; ++w) {
      // A number without English text is skipped, so a position in the list need not match the
      // word number.
      std::string text = dictText(dict, wordEnKey(book, unit, w));
      if (!text.empty()) words.push_back({unit, std::move(text)});
    }
  }
  return words;
}

std::string wordKeysJson(const std::vector<WordKey>& words) {
  std::string json = "[";
  for (const WordKey& k : words) {
    if (json.size() > 1) json += ',';
    json += '[';
    json += std::to_string(k.unit);
    json += ",\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up are copied unchanged instead of comparing as
    // negative and being escaped.
    for (unsigned char c : k.word) {
      if (c == '"' || c == '\\') {
        json += '\\';
        json += static_cast<char>(c);
      } else if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        json += escaped;
      } else {
        json += static_cast<char>(c);
      }
    }
    json += "\"]";
  }
  json += ']';
  return json;
}

}  // namespace wf
