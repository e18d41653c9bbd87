#pragma once

#include <string>

namespace wf {

// One word of a book: where it sits (book index, unit, word) and its two texts.
struct WordInfo {
  WordInfo(int bookNum, int unitNum, int wordNum, std::string cnText, std::string enText);

  // English text, " / ", Chinese text; also kept in infoText. Composed into a growable string,
  // so a long text is neither cut nor overrun.
  std::string getInfo();

  std::string infoText;  // the text last composed by getInfo; empty until then
  int bookNum;
  int unitNum;
  int wordNum;
  std::string cnText;
  std::string enText;
};

// A word's row text: the English text, " / ", the Chinese text (the separator stays when a
// text is missing).
std::string wordRowText(const std::string& enText, const std::string& cnText);

// Alphabetical order of the English texts, ASCII letters folded to lower case, then unsigned
// byte comparison (the shorter prefix first). Equal texts are equivalent: use a stable sort.
bool compare_wordInfo(const WordInfo& a, const WordInfo& b);

}  // namespace wf
