#pragma once

namespace wf {

// The rule of the stored counter "appUseTime_new": every main-menu build stores the value read
// plus one, and the first consent dialog is due when the value read was 0 (a fresh install, or
// the flow reset by a refusal). Agreeing does not reset it.
struct AppUseTimeStep {
  int store = 1;
  bool showFirstDialog = false;
};

// The largest count stays where it is instead of overflowing into a negative count.
AppUseTimeStep nextAppUseTime(int read);

}  // namespace wf
