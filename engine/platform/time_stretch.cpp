/*
 * Plays 16-bit sound faster or slower at its own pitch by passing it through SoundTouch in blocks.
 * read() copies from a buffer of stretched samples and calls feed() when that runs dry; feed()
 * puts one source block in and takes out whatever is ready. restart() rewinds both sides, for the
 * first pass and for each loop.
 */
#include "engine/platform/time_stretch.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace wf::engine {

namespace {

using Sample = soundtouch::SAMPLETYPE;

// SoundTouch is built for either integer or float samples; floats span -1 to 1, so 16384 becomes
// 0.5.
Sample toSample(std::int16_t s) {
  if constexpr (std::is_integral_v<Sample>) {
    return static_cast<Sample>(s);
  } else {
    return static_cast<Sample>(s) / 32768.0f;
  }
}

std::int16_t fromSample(Sample s) {
  if constexpr (std::is_integral_v<Sample>) {
    return static_cast<std::int16_t>(s);
  } else {
    // Stretched peaks can overshoot: 1.0 would give 32768, one more than 16 bits hold, so the
    // value is clamped before the cast.
    return static_cast<std::int16_t>(std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
  }
}

constexpr std::size_t kBlockFrames = 4096;

}  // namespace

struct StretchStream::Stretcher {
  soundtouch::SoundTouch st;
  std::vector<Sample> block;
};

StretchStream::StretchStream(Pcm source, double speed, bool loop)
    : source_(std::move(source)), speed_(speed), loop_(loop) {
  const std::size_t frames = source_.frames();
  // Written as a negation so that a NaN speed is refused too. The stretcher stays null here, and
  // ended_ keeps read() from reaching it.
  if (frames == 0 || source_.rate <= 0 || !(speed_ > 0 && speed_ <= 4)) {
    ended_ = true;
    return;
  }
  length_ = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / speed_));
  stretcher_ = std::make_unique<Stretcher>();
  restart();
}

StretchStream::~StretchStream() = default;

void StretchStream::restart() {
  soundtouch::SoundTouch& st = stretcher_->st;
  st.clear();
  st.setSampleRate(static_cast<unsigned>(source_.rate));
  st.setChannels(static_cast<unsigned>(source_.channels));
  st.setTempo(speed_);
  // Speech: shorter sequences than the music defaults keep syllables from smearing.
  st.setSetting(SETTING_SEQUENCE_MS, 40);
  st.setSetting(SETTING_SEEKWINDOW_MS, 15);
  st.setSetting(SETTING_OVERLAP_MS, 8);
  // Counted in samples, not frames: stereo needs 8192 for 4096 frames.
  stretcher_->block.resize(kBlockFrames * static_cast<std::size_t>(source_.channels));
  fed_ = 0;
  flushed_ = false;
  produced_ = 0;
  // May still hold the flush's padding from the last pass, which must not lead the next one.
  held_.clear();
  heldAt_ = 0;
}

bool StretchStream::feed() {
  soundtouch::SoundTouch& st = stretcher_->st;
  std::vector<Sample>& block = stretcher_->block;
  const auto channels = static_cast<std::size_t>(source_.channels);
  const std::size_t frames = source_.frames();
  if (fed_ < frames) {
    const std::size_t n = std::min(kBlockFrames, frames - fed_);
    for (std::size_t i = 0; i < n * channels; ++i)
      block[i] = toSample(source_.samples[fed_ * channels + i]);
    st.putSamples(block.data(), static_cast<unsigned>(n));
    fed_ += n;
  } else if (!flushed_) {
    st.flush();
    flushed_ = true;
  } else {
    return false;
  }
  // At speed 0.5 a block of 4096 frames comes out as roughly 8192, so one receive may not empty
  // the stretcher. Receiving nothing is no end either: the result is still true, and read() feeds
  // again.
  for (;;) {
    const unsigned got = st.receiveSamples(block.data(), static_cast<unsigned>(kBlockFrames));
    if (got == 0) break;
    for (std::size_t i = 0; i < got * channels; ++i) held_.push_back(fromSample(block[i]));
  }
  return true;
}

std::size_t StretchStream::read(std::int16_t* out, std::size_t frames) {
  if (ended_) return 0;
  const auto channels = static_cast<std::size_t>(source_.channels);
  std::size_t done = 0;
  while (done < frames) {
    // Checked only while frames are still wanted: a read that stops exactly on the last frame
    // leaves ended_ false until the next call.
    if (produced_ == length_) {
      if (!loop_) {
        ended_ = true;
        break;
      }
      restart();
    }
    if (heldAt_ == held_.size()) {
      held_.clear();
      heldAt_ = 0;
      // flush() pads with silence up to its processing window, and may give less than the
      // exact length: what is missing is silence, so every run lasts the sound's own length
      // divided by the speed.
      if (!feed()) held_.assign((length_ - produced_) * channels, 0);
      continue;
    }
    // The last bound cuts off padding beyond length_.
    const std::size_t n =
        std::min({frames - done, (held_.size() - heldAt_) / channels, length_ - produced_});
    std::copy_n(held_.begin() + static_cast<std::ptrdiff_t>(heldAt_), n * channels,
                out + done * channels);
    heldAt_ += n * channels;
    produced_ += n;
    done += n;
  }
  return done;
}

Pcm stretchPcm(const Pcm& in, double speed) {
  Pcm out;
  out.rate = in.rate;
  out.channels = in.channels;
  if (in.frames() == 0 || in.rate <= 0 || !(speed > 0 && speed <= 4)) return out;
  // The stream keeps its own copy of the source: the caller's stays as it was.
  StretchStream stream(in, speed);
  const auto channels = static_cast<std::size_t>(in.channels);
  // Rounded as the constructor rounds length_, so a single read takes the whole sound.
  out.samples.resize(
      static_cast<std::size_t>(std::llround(static_cast<double>(in.frames()) / speed)) * channels);
  const std::size_t got = stream.read(out.samples.data(), out.samples.size() / channels);
  out.samples.resize(got * channels);
  return out;
}

}  // namespace wf::engine
