#include "engine/platform/time_stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace wf::engine {
namespace {

// A steady sine tone, the same on every channel.
Pcm tone(double hz, double seconds, int rate, int channels) {
  Pcm pcm;
  pcm.rate = rate;
  pcm.channels = channels;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c)
      pcm.samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
  }
  return pcm;
}

// The strongest frequency of the first channel over the middle half of the sound, found by a
// scan of single-bin transforms (Goertzel) in 1 Hz steps.
double dominantHz(const Pcm& pcm, double from, double to) {
  const std::size_t frames = pcm.frames();
  const std::size_t begin = frames / 4, end = frames * 3 / 4;
  double best = 0, bestPower = -1;
  for (double hz = from; hz <= to; hz += 1) {
    const double w = 2 * std::numbers::pi * hz / pcm.rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const double x = pcm.samples[i * static_cast<std::size_t>(pcm.channels)];
      const double s0 = x + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    if (power > bestPower) {
      bestPower = power;
      best = hz;
    }
  }
  return best;
}

TEST(TimeStretch, KeepsThePitchAndScalesTheLength) {
  const struct {
    double hz;
    int rate, channels;
    double speed;
  } cases[] = {
      {440, 44100, 2, 0.75}, {440, 44100, 2, 1.25}, {330, 22050, 1, 0.75},
      {660, 44100, 1, 1.25}, {440, 44100, 2, 1.0},
  };
  for (const auto& c : cases) {
    const Pcm in = tone(c.hz, 3.0, c.rate, c.channels);
    const Pcm out = stretchPcm(in, c.speed);
    ASSERT_EQ(out.rate, c.rate);
    ASSERT_EQ(out.channels, c.channels);
    EXPECT_NEAR(out.seconds(), 3.0 / c.speed, 0.001) << c.speed;
    EXPECT_NEAR(dominantHz(in, c.hz - 100, c.hz + 100), c.hz, 1.0);
    // A change of playback rate alone would move the tone by the speed (25 %).
    EXPECT_NEAR(dominantHz(out, c.hz - 200, c.hz + 200), c.hz, c.hz * 0.03)
        << c.hz << " Hz at " << c.speed << " x";
  }
}

TEST(TimeStretch, TheSoundIsThereNotSilence) {
  const Pcm out = stretchPcm(tone(440, 2.0, 44100, 1), 0.75);
  double energy = 0;
  for (std::int16_t s : out.samples) energy += static_cast<double>(s) * s;
  const double rms = std::sqrt(energy / static_cast<double>(out.samples.size()));
  // The tone's own RMS is 0.5 / sqrt(2) of full scale; the stretched one keeps most of it.
  EXPECT_GT(rms, 0.3 * 32767 / std::sqrt(2.0));
}

TEST(TimeStretch, EmptySoundsAndSpeedsOutOfRangeGiveNothing) {
  const Pcm some = tone(440, 0.5, 8000, 1);
  const struct {
    Pcm in;
    double speed;
  } cases[] = {{Pcm{}, 0.75}, {Pcm{8000, 1, {}}, 1.25},       {some, 0}, {some, -1},
               {some, 10},    {Pcm{0, 1, some.samples}, 0.75}};
  for (const auto& c : cases) EXPECT_TRUE(stretchPcm(c.in, c.speed).samples.empty()) << c.speed;
}

// Read piece by piece as the mixer asks for it, the stream gives exactly the whole-sound stretch;
// looping, each time through is the same again.
TEST(TimeStretch, AStreamReadInPiecesIsTheWholeStretchAndLoopsTheSame) {
  for (double speed : {0.75, 1.25}) {
    SCOPED_TRACE(speed);
    const Pcm in = tone(440, 1.3, 22050, 2);
    const Pcm whole = stretchPcm(in, speed);
    StretchStream stream(in, speed, true);
    std::vector<std::int16_t> got;
    std::vector<std::int16_t> piece(2 * 1000);
    const std::size_t sizes[] = {1, 7, 512, 1000, 333};
    for (std::size_t i = 0; got.size() < 2 * whole.samples.size(); ++i) {
      const std::size_t n = sizes[i % 5];
      ASSERT_EQ(stream.read(piece.data(), n), n);
      got.insert(got.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(2 * n));
    }
    EXPECT_FALSE(stream.ended());
    const auto size = static_cast<std::ptrdiff_t>(whole.samples.size());
    EXPECT_TRUE(std::equal(whole.samples.begin(), whole.samples.end(), got.begin()));
    EXPECT_TRUE(std::equal(whole.samples.begin(), whole.samples.end(), got.begin() + size));
  }
  // Without looping the stream ends at the stretched length.
  StretchStream once(tone(440, 1.0, 8000, 1), 0.75);
  std::vector<std::int16_t> all(20000);
  EXPECT_EQ(once.read(all.data(), all.size()), 10667u);
  EXPECT_TRUE(once.ended());
  EXPECT_EQ(once.read(all.data(), all.size()), 0u);
}

TEST(TimeStretch, OnlyRecordingsUpToTenMinutesAreStretched) {
  EXPECT_EQ(playableSpeed(3.0, 0.75f), 0.75f);
  EXPECT_EQ(playableSpeed(600.0, 1.25f), 1.25f);
  EXPECT_EQ(playableSpeed(600.5, 0.75f), 1.f);
  EXPECT_EQ(playableSpeed(36000.0, 0.75f), 1.f);
}

}  // namespace
}  // namespace wf::engine
