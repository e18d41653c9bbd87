#pragma once

#include <cstdint>
#include <memory>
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

// A sound played `speed` times as fast (0.75 slower, 1.25 faster) at the same pitch, made while
// it is read: only the source and a block or two are held, never the whole stretched copy. The
// stretched length is the source's divided by `speed`, exactly; a looping stream starts again
// from the beginning each time. A sound without frames or a speed outside (0, 4] reads nothing.
class StretchStream {
 public:
  StretchStream(Pcm source, double speed, bool loop = false);
  ~StretchStream();
  StretchStream(const StretchStream&) = delete;
  StretchStream& operator=(const StretchStream&) = delete;

  // Up to `frames` frames into `out` (interleaved, the source's channels); fewer only once a
  // sound that does not loop has ended.
  std::size_t read(std::int16_t* out, std::size_t frames);
  bool ended() const { return ended_; }
  int rate() const { return source_.rate; }
  int channels() const { return source_.channels; }

 private:
  struct Stretcher;
  void restart();
  // Hands the stretcher the next block of the source (or its flush at the end); false once
  // there is nothing left to give.
  bool feed();

  Pcm source_;
  double speed_;
  bool loop_;
  std::unique_ptr<Stretcher> stretcher_;
  std::size_t fed_ = 0;             // source frames handed over
  bool flushed_ = false;            // the source's end handed over
  std::size_t produced_ = 0;        // stretched frames read this time through
  std::size_t length_ = 0;          // stretched frames of one time through
  std::vector<std::int16_t> held_;  // stretched frames received and not yet read
  std::size_t heldAt_ = 0;          // samples of held_ already read
  bool ended_ = false;
};

// The whole sound `speed` times as fast at the same pitch (a StretchStream read to its end).
// Empty for a sound without frames or a speed outside (0, 4].
Pcm stretchPcm(const Pcm& in, double speed);

// Recordings longer than this play as recorded: a slower copy of an hour of sound would not fit
// a phone's memory, and no word or sentence comes near it.
inline constexpr double kMaxStretchSeconds = 600;

// The speed a recording of `seconds` is played at when `speed` is asked.
inline float playableSpeed(double seconds, float speed) {
  return seconds > kMaxStretchSeconds ? 1.f : speed;
}

// The length a recording of `seconds` has when played at `speed`.
inline double stretchedSeconds(double seconds, double speed) {
  return speed > 0 ? seconds / speed : seconds;
}

}  // namespace wf::engine
