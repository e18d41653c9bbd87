// Peak resident size of the app reading every page of the largest textbook package one after
// another, next to reading only one page (turned to once) for as many frames, and next to the same
// full read with a cache that keeps every picture (what the cache did before it had a budget). Each
// reading runs in a process of its own, the three in alternating rounds; medians are reported.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "content/book_dictionary.h"
#include "content/book_id.h"
#include "content/package_dictionary.h"
#include "engine/director/transition.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/storage/configuration.h"
#include "engine/storage/zip_extract.h"
#include "scenes/reader/book_sence.h"

namespace {

constexpr int kRounds = 3;
constexpr int kRestFrames = 10;
constexpr float kTurnSeconds = 1.0f;

std::string shipped() {
  return std::string(WF_BENCH_BINARY_DIR) + "/resources/";
}

long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// One reading in this process: "one" opens the first page and turns to the second (a page
// read the way a reader comes to it), then stays there; "all" turns through every page; "keep"
// does that with a cache that never lets go. All three run as many frames. Prints the peak
// resident size in kB and the number of pages.
int read(const std::string& mode, const std::string& root, int bookId) {
  wf::engine::EngineOptions options;
  options.headless = true;
  options.writablePath = root;
  options.wallClockAtLaunch = 1.7e9;
  if (mode == "keep") options.pictureBudget = std::numeric_limits<std::size_t>::max();
  std::string error;
  auto engine = wf::engine::Engine::create(options, error);
  if (!engine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (mode == "keep") engine->textureCache().setDownloadRoot({});
  wf::engine::Engine::setCurrent(engine.get());
  wf::addResourceSearchPaths(*engine, shipped().c_str());
  if (!engine->configuration().loadCatalogue(shipped() + "strings.plist", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  engine->director().setAnimationInterval(1.0 / 30);
  const wf::BookId id(bookId);
  int book = 0;
  for (int i = 1; i <= 8 && book == 0; ++i) {
    if (wf::bookIdOf(engine->configuration(), i) == id) book = i;
  }
  if (book == 0) {
    std::fprintf(stderr, "no book %d on the shelf\n", id.value);
    return 1;
  }
  const wf::PageRange pages = wf::pageRange(wf::loadBookDictionary(root, id));
  auto& director = engine->director();
  director.runWithScene(wf::BookSence::createScene(book, pages.start, false));
  const int framesPerPage = static_cast<int>(kTurnSeconds * 30) + 1 + kRestFrames;
  const int frames = (pages.last - pages.start + 1) * framesPerPage;
  for (int i = 0; i < kRestFrames; ++i) engine->runFrame();
  const int last = mode == "one" ? pages.start + 1 : pages.last;
  {
    for (int p = pages.start + 1; p <= last; ++p) {
      director.replaceScene(wf::engine::TransitionPageTurn::create(
          kTurnSeconds, wf::BookSence::createScene(book, p, false), false));
      while (director.isInTransition()) engine->runFrame();
      for (int i = 0; i < kRestFrames; ++i) engine->runFrame();
    }
    // One page is read for as long as all of them, so only what piles up differs.
    for (int i = (last - pages.start + 1) * framesPerPage; i < frames; ++i) engine->runFrame();
  }
  std::printf("%ld %d\n", peakResidentKb(), pages.last - pages.start + 1);
  wf::engine::Engine::setCurrent(nullptr);
  return 0;
}

struct Reading {
  long peakKb = -1;
  int pages = 0;
};

Reading spawnReading(const std::string& self, const std::string& mode, const std::string& root,
                     const std::string& id) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execl(self.c_str(), self.c_str(), "--read", mode.c_str(), root.c_str(), id.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Reading r;
  if (std::sscanf(out.c_str(), "%ld %d", &r.peakKb, &r.pages) != 2) return {};
  return r;
}

long median(std::vector<long> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--read") == 0) {
    return read(argv[2], argv[3], std::atoi(argv[4]));
  }
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  // The largest package the content server offers.
  std::filesystem::path largest;
  std::uintmax_t largestSize = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(WF_BENCH_BINARY_DIR) + "/server/book_kb", ec)) {
    if (entry.path().extension() != ".zip") continue;
    if (entry.file_size() > largestSize) {
      largestSize = entry.file_size();
      largest = entry.path();
    }
  }
  if (largest.empty()) {
    std::fprintf(stderr, "no package under build/release/server/book_kb: build the content\n");
    return 1;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  const std::string dir = std::string(::mkdtemp(pattern.data())) + "/";
  const std::string id = largest.stem().string();
  // As the installer leaves it: the package's own folder inside the book's.
  const std::string root = dir + "data/";
  std::string error;
  if (!wf::engine::extractArchive(largest.string(), root + id + "/", nullptr, error)) {
    std::fprintf(stderr, "unpack: %s\n", error.c_str());
    return 1;
  }
  std::vector<long> one, all, keep;
  int pages = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* mode : {"one", "all", "keep"}) {
      Reading r = spawnReading(self, mode, root, id);
      if (r.peakKb < 0) {
        std::fprintf(stderr, "reading %s failed\n", mode);
        return 1;
      }
      pages = r.pages;
      (std::strcmp(mode, "one") == 0   ? one
       : std::strcmp(mode, "all") == 0 ? all
                                       : keep)
          .push_back(r.peakKb);
    }
  }
  std::printf("peak resident size, package %s (%d pages), medians of %d alternating rounds\n",
              id.c_str(), pages, kRounds);
  const double base = static_cast<double>(median(one));
  std::printf("  one page                            %8ld kB\n", median(one));
  std::printf("  every page in turn                  %8ld kB   %.3f x\n", median(all),
              static_cast<double>(median(all)) / base);
  std::printf("  every page, cache keeping all       %8ld kB   %.3f x\n", median(keep),
              static_cast<double>(median(keep)) / base);
  std::filesystem::remove_all(dir, ec);
  return 0;
}
