#include "scenes/hand_over.h"

#include "app/game_util.h"
#include "scenes/account/account_update_sence.h"
#include "scenes/account/comment_sence.h"
#include "scenes/account/del_account_sence.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/loading/loading_sence.h"
#include "scenes/menu/menu_sence.h"
#include "scenes/reader/book_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/tests/test_keyboard_sence.h"
#include "scenes/tests/test_option_sence.h"
#include "scenes/words/book_word_list_sence.h"
#include "scenes/words/unit_word_list_sence.h"
#include "scenes/words/word_list_sence.h"
#include "scenes/words/word_sence.h"

namespace wf {

// The same values as the definitions next to each screen.
void resetHandOverStatics() {
  GameUtil::isSoundOpen = true;
  GameUtil::menuShowTime = 0;
  LoadingSence::objNum = 8;
  CommentSence::packge = "com.marowind.larkspur";

  MenuSence::bookIndex = 1;
  BookMenuSence::bookIndex = 1;
  CatalogSence::bookIndex = 1;
  BookSence::bookIndex = 1;
  BookSence::pageNo = 1;
  BookSence::isAutoPlay = false;
  BookWordListSence::bookIndex = 1;
  UnitWordListSence::bookIndex = 1;
  UnitWordListSence::unitNo = 1;
  WordListSence::bookIndex = 1;
  WordListSence::unitNo = 1;
  WordSence::bookIndex = 1;
  WordSence::unit = 1;
  WordSence::index = 1;
  WordSence::isAutoPlayUnit = false;
  WordSence::isAutoPlayAll = false;
  TestOptionSence::bookIndex = 1;
  TestKeyboardSence::bookIndex = 1;
  TestKeyboardSence::checkdUnitMap.clear();
  TestKeyboardSence::type = 1;
  CommentSence::bookIndex = 1;
  AccountUpdateSence::bookIndex = 1;
  DelAccountSence::bookIndex = 1;
}

}  // namespace wf
