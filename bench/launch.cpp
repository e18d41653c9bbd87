// Launch to the main menu headless, with the shipped catalogue and the 136 real pictures of the
// loading screen, next to a plain serial loader of the same files (each decoded and made a
// texture of in the same kind of renderer, one after another on one thread) and to decoding
// alone, in the same run. Run it under `taskset -c 0` for one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "engine/base/usable_cores.h"
#include "engine/engine.h"
#include "engine/platform/image.h"
#include "engine/platform/platform.h"
#include "engine/platform/renderer.h"
#include "engine/platform/window.h"
#include "scenes/loading/loading_sence.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shipped content as the build writes it: its catalogue and the real pictures the loading
// screen asks for, copied so the app reads them from a folder of its own.
struct Fixture {
  std::string root;
  std::vector<std::string> files;

  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
    root = std::string(::mkdtemp(pattern.data())) + "/";
    const std::string shipped = std::string(WF_BENCH_BINARY_DIR) + "/resources/";
    std::filesystem::create_directories(root + "ui");
    std::error_code ec;
    std::filesystem::copy_file(shipped + "strings.plist", root + "strings.plist", ec);
    if (ec) {
      std::fprintf(stderr, "no shipped catalogue in %s: build the content first\n",
                   shipped.c_str());
      std::exit(2);
    }
    for (const std::string& name : wf::loadingPictureNames()) {
      const std::string path = root + "ui/" + name;
      std::filesystem::copy_file(shipped + "ui/" + name, path, ec);
      if (ec) {
        std::fprintf(stderr, "no shipped picture %s\n", name.c_str());
        std::exit(2);
      }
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

// The launch's wall time over the serial loader's, as the last run measured it.
double& launchRatio() {
  static double ratio = 0;
  return ratio;
}

// The plain serial loader: each file decoded and, given a renderer, made a texture of it there
// (what the app's loading does with every picture), one after another on this thread.
double serialDecodeSeconds(double* cpuSeconds = nullptr, wf::engine::Renderer* renderer = nullptr) {
  std::vector<std::shared_ptr<wf::engine::Texture>> loaded;
  auto start = Clock::now();
  const double cpuStart = processCpuSeconds();
  for (const std::string& f : fixture().files) {
    auto image = wf::engine::decodeImageFile(f);
    benchmark::DoNotOptimize(image);
    if (renderer != nullptr && image) loaded.push_back(renderer->createTexture(*image));
  }
  if (cpuSeconds != nullptr) *cpuSeconds += processCpuSeconds() - cpuStart;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LaunchToMenu(benchmark::State& state) {
  double serialTotal = 0;
  double decodeTotal = 0;
  double loadingTotal = 0;
  double serialCpu = 0;
  double loadingCpu = 0;
  // The catalogue, the stored tables and the first screen's build, before any frame.
  double setupTotal = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string writable = fixture().root + "data" + std::to_string(state.iterations()) + "/";
    wf::engine::EngineOptions options;
    options.headless = true;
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

    auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    app.applicationDidFinishLaunching();
    setupTotal += std::chrono::duration<double>(Clock::now() - start).count();
    while (engine->director().getRunningSceneName() != "MenuSence") engine->runFrame();
    loadingTotal += std::chrono::duration<double>(Clock::now() - start).count();
    loadingCpu += processCpuSeconds() - cpuStart;

    state.PauseTiming();
    wf::engine::Engine::setCurrent(nullptr);
    engine.reset();
    decodeTotal += serialDecodeSeconds();
    {
      wf::engine::Platform platform;
      if (!wf::engine::makeHeadlessPlatform({480, 800, "serial"}, platform, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      serialTotal += serialDecodeSeconds(&serialCpu, &platform.window->renderer());
    }
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["loading_ms"] = loadingTotal / n * 1000;
  state.counters["setup_ms"] = setupTotal / n * 1000;
  state.counters["serial_load_ms"] = serialTotal / n * 1000;
  state.counters["serial_decode_ms"] = decodeTotal / n * 1000;
  state.counters["ratio"] = loadingTotal / serialTotal;
  state.counters["decode_ratio"] = loadingTotal / decodeTotal;
  launchRatio() = loadingTotal / serialTotal;
  state.counters["cpu_ratio"] = loadingCpu / serialCpu;
  state.counters["cores"] = wf::engine::usableCores();
}
BENCHMARK(BM_LaunchToMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SerialDecode(benchmark::State& state) {
  // Passes no CPU total, as the benchmark's own timer does the measuring here.
  for (auto _ : state) benchmark::DoNotOptimize(serialDecodeSeconds());
}
BENCHMARK(BM_SerialDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

// Past the limit (1.1 x the serial loader, on any number of cores) the run fails.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  constexpr double kLimit = 1.1;
  if (launchRatio() > kLimit) {
    std::fprintf(stderr, "launch: %.2f x the serial loader, past the limit of %.1f x\n",
                 launchRatio(), kLimit);
    return 2;
  }
  return 0;
}
