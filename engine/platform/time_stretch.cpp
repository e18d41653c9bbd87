/*
 * Changes the speed of a whole sound without changing its pitch, by passing it through SoundTouch
 * block by block. Samples are converted to the library's sample type on the way in and back to 16
 * bits on the way out. The result is then cut or filled to an exact length.
 */
#include "engine/platform/time_stretch.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace wf::engine {

namespace {

using Sample = soundtouch::SAMPLETYPE;

// SoundTouch is built for either integer or float samples, so the branch is picked at compile
// time. In the float form 16384 becomes 0.5.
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
    // Clamped before narrowing: a sample of 1.0 scales to 32768, one more than 16 bits can hold,
    // and is stored as 32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
  }
}

constexpr std::size_t kBlockFrames = 4096;

}  // namespace

Pcm stretchPcm(const Pcm& in, double speed) {
  Pcm out;
  out.rate = in.rate;
  out.channels = in.channels;
  const std::size_t frames = in.frames();
  // Written as a negated range so that a NaN speed is refused too. The empty result still carries
  // the rate and channel count.
  if (frames == 0 || in.rate <= 0 || !(speed > 0 && speed <= 4)) return out;
  const auto channels = static_cast<std::size_t>(in.channels);

  soundtouch::SoundTouch st;
  st.setSampleRate(static_cast<unsigned>(in.rate));
  st.setChannels(static_cast<unsigned>(in.channels));
  st.setTempo(speed);
  // Speech: shorter sequences than the music defaults keep syllables from smearing.
  st.setSetting(SETTING_SEQUENCE_MS, 40);
  st.setSetting(SETTING_SEEKWINDOW_MS, 15);
  st.setSetting(SETTING_OVERLAP_MS, 8);

  // 48000 frames at speed 0.75 give 64000 frames.
  const std::size_t expected =
      static_cast<std::size_t>(std::llround(static_cast<double>(frames) / speed));
  out.samples.reserve((expected + kBlockFrames) * channels);
  std::vector<Sample> block(kBlockFrames * channels);
  auto drain = [&] {
    for (;;) {
      const unsigned got = st.receiveSamples(block.data(), static_cast<unsigned>(kBlockFrames));
      if (got == 0) break;
      for (std::size_t i = 0; i < got * channels; ++i) out.samples.push_back(fromSample(block[i]));
    }
  };
  for (std::size_t at = 0; at < frames; at += kBlockFrames) {
    const std::size_t n = std::min(kBlockFrames, frames - at);
    for (std::size_t i = 0; i < n * channels; ++i)
      block[i] = toSample(in.samples[at * channels + i]);
    st.putSamples(block.data(), static_cast<unsigned>(n));
    drain();
  }
  // The last input is still held in the processing window and only comes out after a flush.
  st.flush();
  drain();
  // flush() pads with silence up to its processing window; the child hears the sound's own
  // length divided by the speed, and the automatic runs wait exactly that long.
  out.samples.resize(std::min(out.samples.size(), expected * channels), 0);
  // The resize above only shortens; this one fills a short result with silence.
  out.samples.resize(expected * channels, 0);
  return out;
}

}  // namespace wf::engine
