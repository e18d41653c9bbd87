#pragma once

#include <cstdint>
#include <vector>

namespace wf::engine {

// Interleaved signed 16-bit samples.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;

  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
};

// The sound played `speed` times as fast (0.75 slower, 1.25 faster) at the same pitch; its
// length is the original's divided by `speed`. Empty for a sound without frames or a speed
// outside (0, 4]. The whole sound at once: recordings are a few seconds long.
Pcm stretchPcm(const Pcm& in, double speed);

// The length a recording of `seconds` has when played at `speed`.
inline double stretchedSeconds(double seconds, double speed) {
  return speed > 0 ? seconds / speed : seconds;
}

}  // namespace wf::engine
