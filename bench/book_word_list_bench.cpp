// The whole-book word list: time from createScene to the first frame for a synthetic book of
// 1,500 words next to one of 150 (same words per unit), the share of that spent gathering and
// sorting the words, and the cost of each frame while a finger scrolls the list next to a frame
// of the list at rest.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench/bench_timing.h"
#include "content/content_keys.h"
#include "content/word_dictionary.h"
#include "engine/engine.h"
#include "engine/platform/input_event.h"
#include "scenes/words/book_word_list_sence.h"

namespace {

using namespace wf;
using wf::bench::Clock;
using wf::bench::median;
using wf::bench::msSince;

constexpr int kWordsPerUnit = 10;
constexpr int kRuns = 21;

// Letters from a fixed generator, so every run sorts the same words; about one in ten appears
// twice in different case, as textbook words sometimes do.
engine::ValueMap syntheticBook(int words) {
  engine::ValueMap dict;
  unsigned state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  const int units = words / kWordsPerUnit;
  dict[unitNumKey(1)] = engine::Value(units);
  dict[bookWordListFontSizeKey(1)] = engine::Value(22);
  std::string previous = "apple";
  for (int u = 1; u <= units; ++u) {
    dict[wordNumKey(1, u)] = engine::Value(kWordsPerUnit);
    for (int w = 1; w <= kWordsPerUnit; ++w) {
      std::string en;
      if (next() % 10 == 0) {
        en = previous;
        en[0] = static_cast<char>(en[0] - 'a' + 'A');
      } else {
        const int length = 3 + static_cast<int>(next() % 7);
        for (int i = 0; i < length; ++i) en += static_cast<char>('a' + next() % 26);
        previous = en;
      }
      dict[wordEnKey(1, u, w)] = engine::Value(en);
      dict[wordCnKey(1, u, w)] =
          engine::Value("单词" + std::to_string(u) + "-" + std::to_string(w));
    }
  }
  return dict;
}

struct Bench {
  std::unique_ptr<engine::Engine> engine;

  bool boot() {
    engine::EngineOptions options;
    options.headless = true;
    options.writablePath = "/tmp/wf-bookwordlist-bench/";
    std::string error;
    engine = engine::Engine::create(options, error);
    if (!engine) {
      std::fprintf(stderr, "engine: %s\n", error.c_str());
      return false;
    }
    engine::Engine::setCurrent(engine.get());
    addResourceSearchPaths(*engine, WF_BENCH_BINARY_DIR "/resources");
    engine->director().setAnimationInterval(1.0 / 30);
    engine->director().runWithScene(engine::Scene::create());
    engine->runFrame();
    return true;
  }

  void useBook(int words) {
    engine->configuration().set(kWordDictionaryKey, engine::Value(syntheticBook(words)));
  }

  // createScene (the whole build) and the first frame that shows it; `buildMs` gets the build
  // alone.
  double openList(double* buildMs = nullptr) {
    auto t0 = Clock::now();
    auto scene = BookWordListSence::createScene(1);
    if (buildMs) *buildMs = msSince(t0);
    engine->director().replaceScene(std::move(scene));
    engine->runFrame();
    return msSince(t0);
  }

  void post(engine::InputEvent::Kind kind, engine::Vec2 p) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = p;
    engine->window().postEvent(e);
  }
};

struct Opening {
  double ms;
  double buildMs;
  double gatherSortMs;
};

Opening measureOpening(Bench& b, int words) {
  b.useBook(words);
  std::vector<double> open, build, gather;
  const engine::ValueMap dict = b.engine->configuration().getMap(kWordDictionaryKey);
  for (int run = 0; run < kRuns; ++run) {
    double buildMs = 0;
    open.push_back(b.openList(&buildMs));
    build.push_back(buildMs);
    auto t0 = Clock::now();
    auto list = gatherBookWords(dict, 1);
    sortBookWords(list);
    gather.push_back(msSince(t0));
  }
  return {median(open), median(build), median(gather)};
}

struct Scroll {
  double meanMs = 0;
  double medianMs = 0;
  double maxMs = 0;
};

// Strokes of 40 frames, each a new touch moving up 12 pixels a frame over the list, 300 frames
// in all: the list keeps bringing new rows into view.
Scroll measureScroll(Bench& b, int words) {
  b.useBook(words);
  b.openList();
  std::vector<double> frames;
  engine::Vec2 p{240, 150};
  for (int i = 0; i < 300; ++i) {
    p.y = 150 + static_cast<float>((i % 40) * 12);
    b.post(
        i % 40 == 0 ? engine::InputEvent::Kind::TouchBegan : engine::InputEvent::Kind::TouchMoved,
        p);
    if (i % 40 == 39) b.post(engine::InputEvent::Kind::TouchEnded, p);
    auto t0 = Clock::now();
    b.engine->runFrame();
    frames.push_back(msSince(t0));
  }
  Scroll s;
  for (double ms : frames) {
    s.meanMs += ms / static_cast<double>(frames.size());
    s.maxMs = std::max(s.maxMs, ms);
  }
  s.medianMs = median(frames);
  return s;
}

// Frames of the list at rest after it has been opened: what a frame costs with nothing moving.
double measureRest(Bench& b, int words) {
  b.useBook(words);
  b.openList();
  std::vector<double> frames;
  for (int i = 0; i < 100; ++i) {
    auto t0 = Clock::now();
    b.engine->runFrame();
    frames.push_back(msSince(t0));
  }
  return median(frames);
}

}  // namespace

int main() {
  Bench b;
  if (!b.boot()) return 1;
  b.useBook(150);
  b.openList();  // fonts and pictures loaded once, outside the figures
  const Opening small = measureOpening(b, 150);
  const Opening big = measureOpening(b, 1500);
  const Scroll scrollSmall = measureScroll(b, 150);
  const Scroll scrollBig = measureScroll(b, 1500);
  const double restSmall = measureRest(b, 150);
  const double restBig = measureRest(b, 1500);

  std::printf("book word list: createScene to first frame (median of %d)\n", kRuns);
  std::printf(
      "  150 words   %8.2f ms   createScene alone %6.3f ms   gathering and sorting %6.3f ms\n",
      small.ms, small.buildMs, small.gatherSortMs);
  std::printf(
      "  1500 words  %8.2f ms   createScene alone %6.3f ms   gathering and sorting %6.3f ms\n",
      big.ms, big.buildMs, big.gatherSortMs);
  std::printf("  ratio 1500/150: %.2f (createScene alone %.2f, gathering and sorting alone %.2f)\n",
              big.ms / small.ms, big.buildMs / small.buildMs,
              big.gatherSortMs / small.gatherSortMs);
  std::printf("frames while the list scrolls (300 frames)\n");
  std::printf("  150 words   median %6.3f ms  mean %6.3f ms  max %6.3f ms\n", scrollSmall.medianMs,
              scrollSmall.meanMs, scrollSmall.maxMs);
  std::printf("  1500 words  median %6.3f ms  mean %6.3f ms  max %6.3f ms\n", scrollBig.medianMs,
              scrollBig.meanMs, scrollBig.maxMs);
  std::printf("  ratio 1500/150 (median): %.2f\n", scrollBig.medianMs / scrollSmall.medianMs);
  std::printf("frames at rest (median of 100): 150 words %.3f ms, 1500 words %.3f ms\n", restSmall,
              restBig);
  std::printf("  scrolling/rest (median, 1500 words): %.2f\n", scrollBig.medianMs / restBig);
  b.engine->director().replaceScene(engine::Scene::create());
  b.engine->runFrame();
  engine::Engine::setCurrent(nullptr);
  return 0;
}
