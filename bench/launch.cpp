// Launch to the main menu headless, with 136 real pictures, next to decoding the same files
// one after another on one thread, in the same run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "engine/base/usable_cores.h"
#include "engine/engine.h"
#include "engine/platform/image.h"
#include "scenes/loading/loading_sence.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes the pictures to a scratch folder once and keeps their paths, so the launch and the serial
// decoding work on the same files.
struct Fixture {
  std::string root;
  std::vector<std::string> files;

  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
    root = std::string(::mkdtemp(pattern.data())) + "/";
    std::filesystem::create_directories(root + "ui");
    // Sizes like the app's: full-screen backgrounds, dialogs, buttons and icons.
    const std::pair<int, int> sizes[] = {{480, 800}, {400, 300}, {240, 120},
                                         {160, 160}, {96, 96},   {64, 64}};
    // The fixed seed gives the same grain, and so the same pixels, on every run.
    std::mt19937 rng(7);
    int i = 0;
    for (const std::string& name : wf::loadingPictureNames()) {
      // Goes through the sizes in rotation, so the seventh picture is 480 by 800 again.
      auto [w, h] = sizes[i++ % std::size(sizes)];
      wf::engine::PixelImage image;
      image.width = w;
      image.height = h;
      image.rgba.resize(static_cast<std::size_t>(w * h * 4));
      // Smooth shapes with some grain, so the files compress like drawn art, not like noise.
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          std::size_t p = static_cast<std::size_t>((y * w + x) * 4);
          // A left-to-right ramp whose lowest three bits are scrambled. At x = 240 of 480 the ramp
          // is 127 and the result lies between 120 and 127; the ramp ends below 255, so the byte
          // can't overflow.
          image.rgba[p] = static_cast<std::uint8_t>((x * 255 / w) ^ (rng() & 7));
          image.rgba[p + 1] = static_cast<std::uint8_t>((y * 255 / h) ^ (rng() & 7));
          // Diagonal stripes without grain, from 0 to 252: x + y = 130 leaves 2, which becomes 8.
          image.rgba[p + 2] = static_cast<std::uint8_t>(((x + y) % 64) * 4);
          image.rgba[p + 3] = 255;
        }
      }
      std::string path = root + "ui/" + name;
      if (!wf::engine::writePng(image, path)) std::abort();
      files.push_back(path);
    }
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// The pictures are written on the first call. In BM_LaunchToMenu that happens while timing is
// paused.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// CPU time of the whole process (every thread) so far.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  // User and system time together, summed over threads, so it can grow faster than the clock: two
  // threads busy for one second add two.
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Returns wall time, and adds the CPU time to `cpuSeconds` instead of overwriting it, so a caller
// can total several passes.
double serialDecodeSeconds(double* cpuSeconds = nullptr) {
  auto start = Clock::now();
  const double cpuStart = processCpuSeconds();
  for (const std::string& f : fixture().files) {
    auto image = wf::engine::decodeImageFile(f);
    benchmark::DoNotOptimize(image);
  }
  if (cpuSeconds != nullptr) *cpuSeconds += processCpuSeconds() - cpuStart;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LaunchToMenu(benchmark::State& state) {
  double serialTotal = 0;
  double loadingTotal = 0;
  double serialCpu = 0;
  double loadingCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string writable = fixture().root + "data" + std::to_string(state.iterations()) + "/";
    wf::engine::EngineOptions options;
    options.headless = true;
    // Lies below the fixture's root, so the fixture's destructor removes it too.
    options.writablePath = writable;
    std::string error;
    auto engine = wf::engine::Engine::create(options, error);
    if (!engine) {
      state.SkipWithError(error.c_str());
      return;
    }
    wf::engine::Engine::setCurrent(engine.get());
    wf::addResourceSearchPaths(*engine, fixture().root.c_str());
    wf::AppDelegate app(*engine, wf::LoadingSence::createScene);
    state.ResumeTiming();

    // Separate clocks from the benchmark's own timer, since the ratios need wall and CPU time for
    // the launch by itself.
    auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    // The launch counts as finished once the running scene's name is exactly "MenuSence". If that
    // name changes, the loop below has to change with it or it won't end.
    app.applicationDidFinishLaunching();
    while (engine->director().getRunningSceneName() != "MenuSence") engine->runFrame();
    loadingTotal += std::chrono::duration<double>(Clock::now() - start).count();
    loadingCpu += processCpuSeconds() - cpuStart;

    state.PauseTiming();
    // The engine is gone before the serial pass starts, and timing is paused, so that pass adds
    // nothing to the reported launch time. Pairing the two in each iteration exposes both to
    // similar machine conditions.
    wf::engine::Engine::setCurrent(nullptr);
    engine.reset();
    serialTotal += serialDecodeSeconds(&serialCpu);
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["loading_ms"] = loadingTotal / n * 1000;
  state.counters["serial_decode_ms"] = serialTotal / n * 1000;
  // Below 1 means the launch beat decoding on one thread: 1.2 s against 4.8 s gives 0.25. The CPU
  // ratio compares the work spent instead, so spreading it over threads doesn't lower it by
  // itself.
  state.counters["ratio"] = loadingTotal / serialTotal;
  state.counters["cpu_ratio"] = loadingCpu / serialCpu;
  state.counters["cores"] = wf::engine::usableCores();
}
// A fixed count, so the averages come from five launches and five serial passes.
BENCHMARK(BM_LaunchToMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SerialDecode(benchmark::State& state) {
  // Passes no CPU total, as the benchmark's own timer does the measuring here.
  for (auto _ : state) benchmark::DoNotOptimize(serialDecodeSeconds());
}
BENCHMARK(BM_SerialDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
