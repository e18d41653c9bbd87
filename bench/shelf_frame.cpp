// One headless frame of the shelf (ticks, actions, drawing into the offscreen surface), next to
// a plain loop over SDL's software renderer that draws the same pictures at the same places,
// in the same run. Labels are drawn in the plain loop as pictures of the same size.
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "bench/shelf_draws.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 300;

double plainLoopMsPerFrame(const wf::bench::RecordedFrame& frame) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  double ms = 0;
  {
    wf::bench::PlainReplay replay(renderer, frame);
    for (int i = 0; i < 10; ++i) replay.draw();
    auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) replay.draw();
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return ms / kFrames;
}

void compare(const char* what, bool acceptConsent) {
  wf::bench::AppRun run(acceptConsent);
  auto start = Clock::now();
  run.frames(kFrames);
  const double app =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
  const wf::bench::RecordedFrame frame = wf::bench::recordFrame(run);
  const double plain = plainLoopMsPerFrame(frame);
  std::printf(
      "%-24s app %.2f ms/frame, plain software-renderer loop %.2f ms/frame, ratio %.2f "
      "(%zu draws, %d unrotated)\n",
      what, app, plain, app / plain, frame.draws.size(), frame.unrotated);
}

}  // namespace

int main() {
  compare("shelf", true);
  compare("shelf under the dialog", false);
  return 0;
}
