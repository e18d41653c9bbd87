#include "scenes/hand_over.h"

#include "app/game_util.h"
#include "app/screen.h"
#include "scenes/account/comment_sence.h"
#include "scenes/loading/loading_sence.h"

namespace wf {

// The same values as the definitions next to each static.
void resetHandOverStatics() {
  resetRegisteredHandOvers();
  GameUtil::isSoundOpen = true;
  GameUtil::menuShowTime = 0;
  LoadingSence::objNum = 8;
  CommentSence::packge = "com.marowind.larkspur";
}

}  // namespace wf
