// The mistakes notebook: opening the book menu (its badge counts the entries due) and then
// building the review of its due entries (at most 20: the notebook read, the words found, the
// review screen built and drawn), with a notebook of 5,000 entries due next to one of the
// review's 20, on the same book of 5,000 words. Both reviews ask the same 20 words (the earliest
// due), so the two differ only by how much the notebook holds. (An empty notebook made a review
// of no words, which the test screen makes of the whole book: a baseline that passed by
// construction.) Then the growth: the same 20 entries due with 100, 10,000 and 100,000 rows
// more of words the book does not have (a damaged or old store), written through the app's
// table, with the cost of each 10 x printed; 100,000 such rows may cost at most 1.2 x.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench/bench_timing.h"
#include "content/book_words.h"
#include "content/content_keys.h"
#include "content/notebook.h"
#include "engine/engine.h"
#include "engine/storage/settings_store.h"
#include "progress/notebook_store.h"
#include "progress/schema.h"
#include "scenes/bookmenu/book_menu_sence.h"
#include "scenes/tests/test_keyboard_sence.h"

namespace {

using namespace wf;
using wf::bench::Clock;
using wf::bench::median;
using wf::bench::msSince;

constexpr int kUnits = 500;
constexpr int kWordsPerUnit = 10;
constexpr int kEntries = kUnits * kWordsPerUnit;
constexpr int kRuns = 21;
constexpr WallSeconds kNow = 1779969600;

std::string wordOf(int u, int w) {
  std::string en = "word";
  en += std::to_string(u);
  en += "x";
  en += std::to_string(w);
  return en;
}

engine::ValueMap bigBook() {
  engine::ValueMap dict;
  dict[unitNumKey(1)] = engine::Value(kUnits);
  for (int u = 1; u <= kUnits; ++u) {
    dict[wordNumKey(1, u)] = engine::Value(kWordsPerUnit);
    for (int w = 1; w <= kWordsPerUnit; ++w) {
      dict[wordEnKey(1, u, w)] = engine::Value(wordOf(u, w));
      dict[wordCnKey(1, u, w)] = engine::Value("单词");
    }
  }
  return dict;
}

struct Bench {
  std::unique_ptr<engine::Engine> engine;

  bool boot(const std::string& writable, int entries, int foreign = 0) {
    std::filesystem::remove_all(writable);
    engine::EngineOptions options;
    options.headless = true;
    options.writablePath = writable;
    options.wallClockAtLaunch = static_cast<double>(kNow);
    std::string error;
    engine = engine::Engine::create(options, error);
    if (!engine) {
      std::fprintf(stderr, "engine: %s\n", error.c_str());
      return false;
    }
    engine::Engine::setCurrent(engine.get());
    addResourceSearchPaths(*engine, WF_BENCH_BINARY_DIR "/resources");
    if (!engine->configuration().loadCatalogue(WF_BENCH_BINARY_DIR "/resources/strings.plist",
                                               error)) {
      std::fprintf(stderr, "catalogue: %s\n", error.c_str());
      return false;
    }
    engine->configuration().set(kWordDictionaryKey, engine::Value(bigBook()));
    engine->settings().migrate(progressSchema(), error);
    // Written wrong two days ago, so every entry is due now.
    std::vector<engine::SqlStatement> rows;
    for (int i = 0; i < entries; ++i) {
      const int u = 1 + i / kWordsPerUnit;
      const int w = 1 + i % kWordsPerUnit;
      rows.push_back(
          {"INSERT INTO notebook (book, unit, word, box, due, wrong, typed) "
           "VALUES (1, ?, ?, 1, ?, 1, 'x')",
           {engine::SqlValue(static_cast<long long>(u)), engine::SqlValue(wordOf(u, w)),
            engine::SqlValue(static_cast<long long>(kNow - 86400 - kEntries + i))}});
    }
    // Rows of words no book has, not due for years.
    for (int i = 0; i < foreign; ++i) {
      rows.push_back(
          {"INSERT INTO notebook (book, unit, word, box, due, wrong, typed) "
           "VALUES (1, ?, ?, 3, ?, 1, 'x')",
           {engine::SqlValue(static_cast<long long>(1 + i % kUnits)),
            engine::SqlValue("gone" + std::to_string(i)),
            engine::SqlValue(static_cast<long long>(kNow + 1000 * 86400))}});
    }
    if (!rows.empty() && !engine->settings().run(rows, error)) {
      std::fprintf(stderr, "notebook: %s\n", error.c_str());
      return false;
    }
    engine->director().setAnimationInterval(1.0 / 30);
    engine->director().runWithScene(engine::Scene::create());
    engine->runFrame();
    return true;
  }

  // The book menu built and run through the cover's move, then the review of the due entries built
  // and drawn.
  double menuAndReview(std::size_t* asked = nullptr) {
    auto t0 = Clock::now();
    engine->director().replaceScene(BookMenuSence::createScene(1));
    // Past the cover's move, where the menu reads the book's marks for its known-words bar.
    for (int i = 0; i < 40; ++i) engine->runFrame();
    std::vector<NotebookEntry> due;
    std::string error;
    const std::vector<WordKey> words =
        bookWordKeys(engine->configuration().getMap(kWordDictionaryKey), 1);
    if (!readDueEntries(engine->settings(), 1, words, kNow, kReviewSize, due, error))
      std::fprintf(stderr, "notebook: %s\n", error.c_str());
    std::vector<WordInfo> questions =
        reviewWords(engine->configuration().getMap(kWordDictionaryKey), 1, due);
    if (asked) *asked = questions.size();
    engine->director().replaceScene(TestKeyboardSence::createReview(1, std::move(questions)));
    engine->runFrame();
    return msSince(t0);
  }
};

double measure(int entries, int foreign = 0) {
  Bench b;
  if (!b.boot("/tmp/wf-notebook-bench-" + std::to_string(entries) + "/", entries, foreign))
    return -1;
  std::vector<double> times;
  std::size_t asked = 0;
  b.menuAndReview(&asked);  // pictures into the cache
  std::printf("  %d entries due, %d more of words the book lacks: a review of %zu words\n", entries,
              foreign, asked);
  for (int i = 0; i < kRuns; ++i) times.push_back(b.menuAndReview());
  engine::Engine::setCurrent(nullptr);
  return median(times);
}

}  // namespace

int main() {
  const int small = static_cast<int>(kReviewSize);
  const double few = measure(small);
  const double full = measure(kEntries);
  if (few <= 0 || full <= 0) return 1;
  std::printf("book menu + review, median of %d runs\n", kRuns);
  std::printf("  %d entries due      %8.3f ms\n", small, few);
  std::printf("  %d entries due    %8.3f ms\n", kEntries, full);
  std::printf("  ratio                %8.3f (limit: at most 1.2)\n", full / few);
  bool ok = full / few <= 1.2;
  double last = few;
  std::printf("book menu + review with rows of words the book lacks, median of %d runs\n", kRuns);
  for (int foreign : {100, 10000, 100000}) {
    const double t = measure(small, foreign);
    if (t <= 0) return 1;
    std::printf("  %6d rows        %8.3f ms  %.2f x the last, %.2f x none\n", foreign, t, t / last,
                t / few);
    last = t;
    if (foreign == 100000) ok = ok && t / few <= 1.2;
  }
  return ok ? 0 : 2;
}
