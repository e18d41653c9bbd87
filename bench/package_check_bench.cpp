// Checking a package whose page entries all share one picture's compressed bytes: the checker
// against `unzip -tq`, which is what a user would run to test an archive.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/zip_archive.h"
#include "support/content_fixture.h"
#include "support/raw_zip.h"
#include "tools/checker/package_check.h"

namespace {

using wf::engine::Value;

std::string scratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern + "/";
}

// Pages 10000 and on; every page entry after the first points at the first one's header. Each
// page inflates to a 1 MiB picture.
std::string overlappingPackage(int pages) {
  wf::engine::ValueMap dict = wf::test::goodPackageDict();
  dict["page_start_no"] = Value(10000);
  dict["page_num"] = Value(10000 + pages - 1);
  for (const char* k :
       {"page_word_start_no", "page_word_end_no", "page_1_num", "page_2_num", "catalog_num"})
    dict.erase(k);
  std::vector<wf::test::RawZipEntry> entries;
  for (const auto& e : wf::test::packageEntries(101, dict)) {
    if (e.name == "101/strings.plist") entries.push_back({e.name, e.bytes});
  }
  const std::string picture = wf::test::jpegBytes(160, 120) + std::string(1 << 20, '\0');
  entries.push_back({"101/10000.jpg", wf::test::deflated(picture), 8,
                     static_cast<std::int64_t>(picture.size()), wf::test::crcOf(picture)});
  const int first = static_cast<int>(entries.size()) - 1;
  for (int p = 10001; p < 10000 + pages; ++p) {
    wf::test::RawZipEntry copy = entries[static_cast<std::size_t>(first)];
    copy.name = "101/" + std::to_string(p) + ".jpg";
    copy.sharesLocalHeaderOf = first;
    entries.push_back(copy);
  }
  return wf::test::rawZip(entries);
}

void BM_CheckerOnOverlappingPages(benchmark::State& state) {
  const std::string bytes = overlappingPackage(static_cast<int>(state.range(0)));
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
  if (!zip.openMemory(overlappingPackage(static_cast<int>(state.range(0))), error)) {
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
      << overlappingPackage(static_cast<int>(state.range(0)));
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
