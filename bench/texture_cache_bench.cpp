// Loading 136 pictures through the texture cache's worker pool, next to decoding the same files
// one after another on the main thread (what a loader without workers does).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/platform.h"

namespace {

using namespace wf::engine;

// The fixture writes this many files and BM_TextureCacheAsync waits for this many completions, so
// both must go on using this one constant.
constexpr int kPictures = 136;

struct Fixture {
  std::string dir;
  std::vector<std::string> names;
  Platform platform;
};

// Pictures of several sizes up to 480 x 800 with gradients and noise, so they neither compress
// to nothing nor all decode alike.
PixelImage picture(int index, std::mt19937& random) {
  // The index cycles through the five sizes, so 136 pictures make 27 full rounds and one more: 28
  // + 27 = 55 of them are 480 x 800.
  static const int kSizes[][2] = {{480, 800}, {480, 800}, {400, 300}, {240, 240}, {320, 480}};
  const auto& size = kSizes[index % 5];
  PixelImage image;
  image.width = size[0];
  image.height = size[1];
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  std::uniform_int_distribution<int> noise(0, 40);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      // Red runs from 0 at the left to 254 at the right edge, plus noise of 0 to 40. The mask
      // wraps what passes 255: 254 + 40 = 294 becomes 38.
      p[0] = static_cast<std::uint8_t>((x * 255 / image.width + noise(random)) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y * 255 / image.height + index * 7) & 0xFF);
      p[2] = static_cast<std::uint8_t>(((x ^ y) + noise(random)) & 0xFF);
      // Alpha goes by 40-pixel squares: x = 80, y = 40 gives 2 + 1 = 3, so that square is opaque,
      // while the others get 200 to 240. Noise is drawn only for those others.
      p[3] = static_cast<std::uint8_t>((x / 40 + y / 40) % 3 == 0 ? 255 : 200 + noise(random));
    }
  }
  return image;
}

Fixture& fixture() {
  // Built on the first call and shared by both benchmarks, so writing the pictures stays outside
  // the timed loops.
  static Fixture f = [] {
    Fixture made;
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so pattern holds the real directory name
    // from here on.
    if (!::mkdtemp(pattern.data())) std::abort();
    made.dir = pattern + "/";
    std::mt19937 random(136);
    for (int i = 0; i < kPictures; ++i) {
      const std::string name = "pic_" + std::to_string(i) + ".png";
      if (!writePng(picture(i, random), made.dir + name)) std::abort();
      made.names.push_back(name);
    }
    std::string error;
    if (!makeHeadlessPlatform({480, 800, "bench"}, made.platform, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return made;
  }();
  return f;
}

// Mean seconds per iteration under "serial", "async0" and "async2", read by main() for its
// summary. The library may call a benchmark several times while it looks for an iteration count;
// the last call's value stays.
std::map<std::string, double> secondsPerRun;

void BM_SerialDecodeOnOneThread(benchmark::State& state) {
  Fixture& f = fixture();
  Renderer& renderer = f.platform.window->renderer();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<Texture>> textures;
    for (const auto& name : f.names) {
      auto image = decodeImageFile(f.dir + name);
      if (!image) state.SkipWithError("decode failed");
      textures.push_back(renderer.createTexture(*image));
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(textures.data());
  }
  secondsPerRun["serial"] = total / static_cast<double>(state.iterations());
}

void BM_TextureCacheAsync(benchmark::State& state) {
  Fixture& f = fixture();
  // Declared outside the loop so that it outlives each iteration's cache. The cache itself is new
  // each time, so no picture is already loaded.
  MainThreadQueue queue;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TextureCache cache(
        f.platform.window->renderer(), queue,
        [&f](const std::string& name) { return f.dir + name; }, nullptr,
        static_cast<int>(state.range(0)));
    int done = 0;
    for (const auto& name : f.names) {
      cache.addImageAsync(name, [&done, &state](std::shared_ptr<Texture> t) {
        if (!t) state.SkipWithError("load failed");
        // Failed loads count too; otherwise the wait below would never reach kPictures. The
        // counter has no lock and relies on completions running on this thread, inside drain().
        ++done;
      });
    }
    // The frame loop's part: run completions as they arrive.
    while (done < kPictures) {
      if (queue.drain() == 0) std::this_thread::yield();
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  secondsPerRun["async" + std::to_string(state.range(0))] =
      total / static_cast<double>(state.iterations());
}

// Real time is what counts here: the main thread's CPU time would leave out the work done by the
// cache's workers.
BENCHMARK(BM_SerialDecodeOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// 0 workers means one per hardware thread; 2 shows a two-core phone's share.
BENCHMARK(BM_TextureCacheAsync)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double serial = secondsPerRun["serial"];
  for (const char* key : {"async0", "async2"}) {
    // A benchmark left out by a command-line filter has no entry; operator[] then gives 0 and its
    // line is skipped, which also avoids dividing by zero.
    if (serial <= 0 || secondsPerRun[key] <= 0) continue;
    std::printf("%d pictures: serial %.1f ms, texture cache with %s workers %.1f ms, ratio %.2f\n",
                kPictures, serial * 1000,
                key[5] == '0' ? std::to_string(std::thread::hardware_concurrency()).c_str() : "2",
                secondsPerRun[key] * 1000, secondsPerRun[key] / serial);
  }
  std::error_code ec;
  std::filesystem::remove_all(fixture().dir, ec);
  return 0;
}
