// One headless frame of the shelf (ticks, actions, drawing into the offscreen surface), next to
// a plain loop over SDL's software renderer that draws the same pictures at the same places,
// in the same run. Labels are drawn in the plain loop as pictures of the same size.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/shelf_draws.h"

namespace {

using wf::bench::Clock;
using wf::bench::median;

constexpr int kFrames = 60;
constexpr int kRounds = 9;

// App frames and plain frames in alternating rounds, so both see the same machine load; the
// medians of the rounds are compared.
void compare(const char* what, bool acceptConsent) {
  wf::bench::AppRun run(acceptConsent);
  const wf::bench::RecordedFrame frame = wf::bench::recordFrame(run);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::vector<double> app;
  std::vector<double> plain;
  {
    wf::bench::PlainReplay replay(renderer, frame);
    for (int i = 0; i < 10; ++i) replay.draw();
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      run.frames(kFrames);
      app.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                    kFrames);
      start = Clock::now();
      for (int i = 0; i < kFrames; ++i) replay.draw();
      plain.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                      kFrames);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  const double a = median(app);
  const double p = median(plain);
  std::printf(
      "%-24s app %.2f ms/frame, plain software-renderer loop %.2f ms/frame, ratio %.2f "
      "(medians of %d rounds; %zu draws, %d unrotated)\n",
      what, a, p, a / p, kRounds, frame.draws.size(), frame.unrotated);
}

}  // namespace

int main() {
  compare("shelf", true);
  compare("shelf under the dialog", false);
  return 0;
}
