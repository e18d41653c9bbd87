/*
 * Times saving one integer setting in two ways: through SettingsStore, and through a hand-written
 * rewrite of a small text file. Each benchmark works in its own temporary folder, which it removes
 * after the timed loop. Both write a rising counter under the same key, so no set repeats the
 * value before it, and both report sets per second.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/storage/settings_store.h"

namespace {

std::string scratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  // mkdtemp fills in the X's inside the string itself, so pattern then holds the real folder name.
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern + "/";
}

void BM_SettingsStoreSetInt(benchmark::State& state) {
  std::string dir = scratchFolder();
  std::string error;
  auto store = wf::engine::SettingsStore::open(dir + "settings.sqlite", error);
  if (!store->isPersistent()) state.SkipWithError(error.c_str());
  int i = 0;
  for (auto _ : state) {
    if (!store->setInt("currentBookNo", ++i)) state.SkipWithError("set failed");
  }
  state.counters["sets/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The store is released before the folder that holds its file is deleted.
  store.reset();
  std::filesystem::remove_all(dir);
}

// What a plain implementation would do for the same guarantee: rewrite a small key=value file,
// fsync it and rename it over the old one on every set (and fsync the folder for the rename).
bool writeAll(int fd, const std::string& s) {
  // write may take only part of the data, so the loop resumes at done until all of it is written.
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool plainSet(const std::string& dir, std::map<std::string, std::string>& values,
              const std::string& key, const std::string& value) {
  values[key] = value;
  std::string text;
  for (const auto& [k, v] : values) text += k + "=" + v + "\n";
  std::string tmp = dir + "settings.txt.tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // The data is synced before the rename, so after a crash the final name cannot point to a
  // half-written file.
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even when writing failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), (dir + "settings.txt").c_str()) == 0;
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ok = ok && dfd >= 0 && ::fsync(dfd) == 0;
  if (dfd >= 0) ::close(dfd);
  return ok;
}

void BM_PlainFileRewriteSetInt(benchmark::State& state) {
  std::string dir = scratchFolder();
  // The app's seven keys, so the file is as big as the real one would be.
  std::map<std::string, std::string> values = {{"appUseTime_new", "3"},
                                               {"user_id", "1717171717"},
                                               {"user_comment", "hello"},
                                               {"book_1_wordlist_unitno", "2"},
                                               {"book_1_unitwordlist_unitno", "1"},
                                               {"isKbBook1DownFinish", "1"}};
  // Six keys are listed above; the first set adds currentBookNo as the seventh.
  int i = 0;
  for (auto _ : state) {
    if (!plainSet(dir, values, "currentBookNo", std::to_string(++i)))
      state.SkipWithError("write failed");
  }
  state.counters["sets/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}

// Wall time is used because waiting for the disk takes hardly any CPU time.
BENCHMARK(BM_SettingsStoreSetInt)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PlainFileRewriteSetInt)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
