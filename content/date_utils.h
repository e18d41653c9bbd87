#pragma once

namespace wf {

// The random seed for a time in seconds: the whole seconds modulo 2^32, as converting a time
// to unsigned gives, so any time (even far beyond 2106) makes a defined seed.
unsigned secondsSeed(double seconds);

}  // namespace wf
