#pragma once

namespace wf::engine {

// Real-time limits of every transfer on the network worker. Headless app time stands still
// while a transfer runs, so a peer that never answers must not hold it for ever.
struct TransferLimits {
  // Giving up when no connection is made within this time.
  long connectTimeoutSeconds = 30;
  // Giving up when not a byte moved for this long once connected.
  long noProgressSeconds = 30;
  // A form post not answered within this time counts as not acknowledged: the form says so
  // and the post waits in the outbox for a later try.
  long postAnswerSeconds = 15;
  // Downloads: giving up when the bytes received over any stretch of this many seconds average
  // under the minimum rate (measured by the transfer itself, so neither a drip nor bursts timed
  // to a speed check can keep a slow download alive).
  double rateWindowSeconds = 30;
  double minAverageBytesPerSecond = 4096;
};

}  // namespace wf::engine
