// The learning record on the main thread, next to what the app already pays for a setting:
// one event written against one settings write, and the parent area's reads on a record of
// 100,000 events against one of 100.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "content/book_words.h"
#include "content/learning_record.h"
#include "content/review_schedule.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "progress/record_store.h"
#include "progress/schema.h"
#include "scenes/parent/parent_sence.h"

namespace {

constexpr wf::WallSeconds kStart = 1781082000;

std::string scratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern + "/";
}

struct Store {
  Store() : dir(scratchFolder()) {
    std::string error;
    store = wf::engine::SettingsStore::open(dir + "settings.sqlite", error);
    if (!store || !store->isPersistent()) std::abort();
    if (store->migrate(wf::progressSchema(), error) != wf::progressSchema().back().version)
      std::abort();
  }
  ~Store() {
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<wf::engine::SettingsStore> store;
};

// Event i of a long record: cards, rows heard, answers, a round end every tenth, a day of use
// every fiftieth, over 8 books of 10 units of 10 words.
std::vector<wf::engine::SqlStatement> event(long long i) {
  const int book = static_cast<int>(i % 8) + 1;
  const int unit = static_cast<int>(i / 8 % 10) + 1;
  std::string text = std::to_string(i / 80 % 10);
  text.insert(text.begin(), 'w');
  const wf::RecordedWord word{book, unit, text};
  const double when = static_cast<double>(kStart + i * 600);
  switch (i % 10) {
    case 0:
    case 1:
    case 2:
      return wf::cardShownStatements(word);
    case 3:
    case 4:
      return wf::rowHeardStatements(word);
    case 9: {
      // Rounds go round the books on their own, so every book's chart has its share.
      const int roundBook = static_cast<int>(i / 10 % 8) + 1;
      return wf::roundStatements({roundBook,
                                  {unit},
                                  1,
                                  wf::AnswerSource::Test,
                                  10,
                                  static_cast<int>(i % 11),
                                  when - 300,
                                  when});
    }
    default:
      if (i % 50 == 5) return wf::useStatements(wf::localDayStart(kStart + i * 600, 0), 60);
      return wf::answerStatements(word, i % 3 != 0, "typo", when);
  }
}

// The words of a book of the mix: 10 units of w0..w9.
const std::vector<wf::WordKey>& benchBookWords() {
  static const std::vector<wf::WordKey> words = [] {
    std::vector<wf::WordKey> w;
    for (int unit = 1; unit <= 10; ++unit)
      for (int i = 0; i < 10; ++i) w.push_back({unit, std::string(1, 'w') + std::to_string(i)});
    return w;
  }();
  return words;
}

void BM_SettingsWrite(benchmark::State& state) {
  Store s;
  int i = 0;
  for (auto _ : state)
    if (!s.store->setInt("currentBookNo", ++i)) state.SkipWithError("set failed");
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

// One event as the screens write it: its statements in one transaction.
void BM_RecordEvent(benchmark::State& state) {
  Store s;
  long long i = 5;  // an answer first, then the mix
  std::string error;
  for (auto _ : state)
    if (!s.store->run(event(i++), error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_RecordEvent)->Unit(benchmark::kMicrosecond);

// Writes `events` events of the mix in large transactions (setting up, not measured).
bool fill(wf::engine::SettingsStore& store, long long events, std::string& error) {
  std::vector<wf::engine::SqlStatement> batch;
  for (long long i = 0; i < events; ++i) {
    auto statements = event(i);
    batch.insert(batch.end(), statements.begin(), statements.end());
    if (batch.size() >= 5000 || i + 1 == events) {
      if (!store.run(batch, error)) return false;
      batch.clear();
    }
  }
  return true;
}

// The reads alone of opening the parent area, on a record of state.range(0) events. A short
// record shows less (fewer rounds, fewer wrong words), so this is the upper bound of the
// growth; the screen below is what a parent waits for.
void BM_ParentAreaReads(benchmark::State& state) {
  Store s;
  std::string error;
  const long long events = state.range(0);
  if (!fill(*s.store, events, error)) state.SkipWithError(error.c_str());
  const wf::WallSeconds now = kStart + events * 600;
  for (auto _ : state) {
    wf::BookProgress p = wf::readBookProgress(*s.store, 1, benchBookWords(), now, error);
    benchmark::DoNotOptimize(p);
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_ParentAreaReads)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Opening the parent area as the app does: the screen's build (reads, labels, charts) and the
// first frame that shows it, on a record of state.range(0) events.
void BM_OpenParentArea(benchmark::State& state) {
  const std::string dir = scratchFolder();
  wf::engine::EngineOptions options;
  options.headless = true;
  options.writablePath = dir;
  const long long events = state.range(0);
  options.wallClockAtLaunch = static_cast<double>(kStart + events * 600);
  std::string error;
  auto engine = wf::engine::Engine::create(options, error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  wf::engine::Engine::setCurrent(engine.get());
  wf::addResourceSearchPaths(*engine, WF_BENCH_BINARY_DIR "/resources");
  if (!engine->configuration().loadCatalogue(
          engine->fileUtils().fullPathForFilename("strings.plist"), error) ||
      engine->settings().migrate(wf::progressSchema(), error) !=
          wf::progressSchema().back().version ||
      !fill(engine->settings(), events, error)) {
    state.SkipWithError(error.c_str());
  }
  engine->director().setAnimationInterval(1.0 / 30);
  engine->director().runWithScene(wf::engine::Scene::create());
  engine->runFrame();
  for (auto _ : state) {
    engine->director().replaceScene(wf::ParentSence::createScene(1));
    engine->runFrame();
  }
  engine->director().replaceScene(wf::engine::Scene::create());
  engine->runFrame();
  wf::engine::Engine::setCurrent(nullptr);
  engine.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenParentArea)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
