#pragma once

namespace wf {

// Process-wide switches of the app.
struct GameUtil {
  // When false the click sound is left out for the account entries; nothing changes it.
  static bool isSoundOpen;
  // How many times the main menu has been built since the process started.
  static int menuShowTime;
};

}  // namespace wf
