#include "scenes/words/word_sence.h"

#include "scenes/words/word_list_sence.h"

namespace wf {

int WordSence::bookIndex = 1;
int WordSence::unit = 1;
int WordSence::index = 1;
bool WordSence::isAutoPlayUnit = false;
bool WordSence::isAutoPlayAll = false;

std::unique_ptr<engine::Scene> WordSence::createScene(int bookIndex, int unit, int index,
                                                      bool isAutoPlayUnit, bool isAutoPlayAll) {
  WordSence::bookIndex = bookIndex;
  WordSence::unit = unit;
  WordSence::index = index;
  WordSence::isAutoPlayUnit = isAutoPlayUnit;
  WordSence::isAutoPlayAll = isAutoPlayAll;
  return makeScene();
}

void WordSence::keyback() {
  backTo(WordListSence::createScene(bookIndex, unit));
}

}  // namespace wf
