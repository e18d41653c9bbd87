#pragma once

#include <optional>

namespace wf {

// The rule of the stored counter "appUseTime_new". A count of 0 means consent has not been
// given: the first dialog shows at every menu build until the child's parent agrees (which
// stores 1) and nothing is counted meanwhile, so leaving the dialog any other way (back key,
// window close, a signal) brings it back at the next start. From 1 on, every menu build stores
// the value read plus one. A refusal stores 0 again.
struct AppUseTimeStep {
  std::optional<int> store;
  bool showFirstDialog = false;
};

// The largest count stays where it is instead of overflowing into a negative count; a negative
// count (never stored by the app) counts as consent not given.
AppUseTimeStep nextAppUseTime(int read);

// What agreeing in either dialog stores: 1 while consent was still due, else nothing.
std::optional<int> appUseTimeOnAgreeing(int read);

}  // namespace wf
