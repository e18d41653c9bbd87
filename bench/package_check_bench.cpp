// Checking a package whose page entries all share one picture's compressed bytes: the checker
// against `unzip -tq`, which is what a user would run to test an archive.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/zip_archive.h"
#include "support/content_fixture.h"
#include "tools/checker/package_check.h"

namespace {

std::string scratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern + "/";
}

void BM_CheckerOnOverlappingPages(benchmark::State& state) {
  const std::string bytes = wf::test::sharedPagesPackage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto report = wf::checker::checkPackageBytes(bytes, {101, ""});
    if (report.exitCode() != 1) state.SkipWithError("the overlap was not found");
    benchmark::DoNotOptimize(report);
  }
}

// What the checker did before it looked at where entries lie: inflate each page's entry again.
void BM_ReadingEveryPageEntry(benchmark::State& state) {
  wf::engine::ZipArchive zip;
  std::string error;
  if (!zip.openMemory(wf::test::sharedPagesPackage(static_cast<int>(state.range(0))), error)) {
    state.SkipWithError(error.c_str());
  }
  for (auto _ : state) {
    std::string bytes;
    for (std::size_t i = 1; i < zip.entries().size(); ++i) {
      if (!zip.readEntry(i, wf::checker::kMaxEntryBytes, bytes, error)) state.SkipWithError("read");
    }
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_UnzipTestOnOverlappingPages(benchmark::State& state) {
  const std::string dir = scratchFolder();
  std::ofstream(dir + "101.zip", std::ios::binary)
      << wf::test::sharedPagesPackage(static_cast<int>(state.range(0)));
  const std::string command = "unzip -tqq " + dir + "101.zip >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) == -1) state.SkipWithError("unzip did not run");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_CheckerOnOverlappingPages)
    ->Arg(50)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingEveryPageEntry)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipTestOnOverlappingPages)
    ->Arg(50)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
