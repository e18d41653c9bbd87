/*
 * Gives the process-wide values their start: sound on, no menu built.
 */
#include "app/game_util.h"

namespace wf {

bool GameUtil::isSoundOpen = true;
int GameUtil::menuShowTime = 0;

}  // namespace wf
