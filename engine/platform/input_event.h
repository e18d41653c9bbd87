#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace wf::engine {

// Key codes the app sees. The back key (Escape, the Android back key) is 6.
enum class KeyCode : int {
  None = 0,
  Back = 6,
  Backspace = 7,
  Return = 35,
};

struct InputEvent {
  enum class Kind {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    KeyPressed,
    KeyReleased,
    TextInput,      // committed UTF-8 text
    TextEditing,    // IME composition in progress
    WindowHidden,   // minimised: the frame loop stops
    WindowShown,    // restored: the frame loop starts again
    WindowExposed,  // uncovered: what was drawn must be drawn again
    WindowResized,  // the window (or the headless surface) is now `size` pixels
    Quit,
  };
  Kind kind = Kind::Quit;
  Vec2 position;  // window pixels, origin bottom-left
  KeyCode key = KeyCode::None;
  std::string text;
  Size size;  // WindowResized: the new size
};

}  // namespace wf::engine
