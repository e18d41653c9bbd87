#pragma once

namespace wf {

// Puts every hand-over static of the screens, the shelf size and GameUtil's switches back to
// their values at process start. The app never calls it: a screen entered again keeps the last
// values. The test harness calls it before every test, so no test depends on the ones before.
void resetHandOverStatics();

}  // namespace wf
