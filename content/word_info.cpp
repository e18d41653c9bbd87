/*
 * Composes a word's row text and orders words by their English text, ignoring ASCII case.
 */
#include "content/word_info.h"

#include <algorithm>

#include "content/text_join.h"

namespace wf {

WordInfo::WordInfo(int book, int unit, int word, std::string cn, std::string en)
    : bookNum(book), unitNum(unit), wordNum(word), cnText(std::move(cn)), enText(std::move(en)) {}

std::string WordInfo::getInfo() {
  infoText = wordRowText(enText, cnText);
  return infoText;
}

std::string wordRowText(const std::string& enText, const std::string& cnText) {
  return joinText({enText, " / ", cnText});
}

namespace {

// The C locale's single-character lower-casing: only A to Z change.
unsigned char lowerAscii(char c) {
  // Where char is signed, the bytes of accented letters would be negative and sort before "a".
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

bool compare_wordInfo(const WordInfo& a, const WordInfo& b) {
  const std::string& x = a.enText;
  const std::string& y = b.enText;
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char cx = lowerAscii(x[i]), cy = lowerAscii(y[i]);
    if (cx != cy) return cx < cy;
  }
  // Reached when one text is a prefix of the other: "Ice" comes before "ice cream". Equal lengths
  // give false both ways, as sorting requires.
  return x.size() < y.size();
}

}  // namespace wf
