// A list view of word rows (container + nine-slice button + label each, as the word lists build
// them): time to build a list and show its first frame at 150 and 1,500 rows, the cost of each
// frame while a finger drags it at 15 and 1,500 rows, and the memory the rows' text takes.
// Beside the lazy list: the same 1,500 labels rasterised up front, as an engine that draws text
// when a label is made would do.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "engine/engine.h"
#include "engine/platform/image.h"
#include "engine/platform/renderer.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/list_view.h"

namespace {

using namespace wf::engine;
using wf::bench::Clock;
using wf::bench::msSince;

// Appends four bytes per pixel of one colour, so a 64 x 60 row picture holds 15,360 bytes before
// it is encoded.
bool writePicture(const std::string& path, int w, int h, Color c) {
  PixelImage image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
  return writePng(image, path);
}

// One engine serves all the measurements. The layer, list and label pointers do not own what they
// point to, so they must not be used once the list or the engine is gone. boot() has to succeed
// before any other method is called.
struct Bench {
  std::unique_ptr<Engine> engine;
  Layer* layer = nullptr;
  ListView* list = nullptr;
  std::vector<Label*> labels;

  bool boot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-uibench-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    if (!dir) return false;
    std::string root = std::string(dir) + "/";
    if (!writePicture(root + "row.png", 64, 60, {230, 230, 200, 255}) ||
        !writePicture(root + "row_light.png", 64, 60, {250, 200, 60, 255}))
      return false;
    EngineOptions options;
    options.headless = true;
    options.writablePath = root + "data/";
    std::string error;
    engine = Engine::create(options, error);
    if (!engine) {
      std::fprintf(stderr, "engine: %s\n", error.c_str());
      return false;
    }
    Engine::setCurrent(engine.get());
    // build() asks for its button pictures by bare name, so their directory must be on the search
    // path before the first list is made.
    engine->fileUtils().addSearchPath(root);
    engine->director().setAnimationInterval(1.0 / 30);
    auto scene = Scene::create();
    layer = scene->addChild(Layer::create());
    engine->director().runWithScene(std::move(scene));
    // Runs the empty scene's first frame here, so that its work does not fall into the first
    // measurement.
    engine->runFrame();
    return true;
  }

  // Also works before the first build, when there is no list. The label pointers go together with
  // the rows that hold them, and the frame at the end keeps this clean-up out of the next timing.
  void clear() {
    if (list) layer->removeChild(list);
    list = nullptr;
    labels.clear();
    engine->runFrame();
  }

  // The book word list's layout: 465 x 575 units at design scale on a 480 x 800 window.
  void build(int rows) {
    auto view = ListView::create();
    view->setBounceEnabled(true);
    view->setContentSize({465, 575});
    view->setAnchorPoint({0.5f, 0.5f});
    // With the anchor in the middle, the box spans 7.5 to 472.5 across and 56.5 to 631.5 upwards.
    view->setPosition(240, 344);
    view->setScrollBarPositionFromCorner({7, 7});
    for (int i = 0; i < rows; ++i) {
      auto button = Button::create(&engine->sceneServices(), "row.png", "row_light.png");
      button->setScale9Enabled(true);
      button->setContentSize({465, 60});
      auto row = Container::create();
      row->setContentSize(button->getContentSize());
      // The middle of the 465 x 60 row. The row takes its size from the button above, before the
      // button is moved into it.
      button->setPosition(232.5f, 30);
      row->addChild(std::move(button));
      auto label = Label::createWithSystemFont(
          "word" + std::to_string(i) + " / 单词" + std::to_string(i), "Arial", 44);
      label->setAnchorPoint({0, 0.5f});
      label->setPosition(465 * 0.06f, 30);
      // Text made at size 44 and shown at half scale appears as size 22.
      label->setScale(0.5f);
      label->setTextColor(kBlack);
      labels.push_back(row->addChild(std::move(label)));
      view->pushBackCustomItem(std::move(row));
    }
    list = layer->addChild(std::move(view));
  }

  // Estimates text memory at four bytes per pixel: a label of 200 x 50 counts as 40,000 bytes.
  // Labels that have not been rasterised are skipped, which is how the lazy list's saving shows up
  // in the figures.
  std::size_t textBytes() const {
    std::size_t bytes = 0;
    for (const Label* l : labels) {
      if (l->rasterizeCount() == 0) continue;
      Size s = l->getContentSize();
      bytes += static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4;
    }
    return bytes;
  }

  void post(InputEvent::Kind kind, Vec2 p) {
    InputEvent e;
    e.kind = kind;
    e.position = p;
    engine->window().postEvent(e);
  }
};

struct BuildFigure {
  double ms = 0;
  double buildOnlyMs = 0;
  std::size_t textBytes = 0;
};

// Both times start at the same t0, so the full time includes the build. The old list is cleared
// before the clock starts. Each median is the third of five sorted values and is taken separately,
// so the two may come from different runs; the text bytes are those of the last run.
BuildFigure measureBuild(Bench& b, int rows) {
  std::vector<double> times;
  std::vector<double> buildOnly;
  BuildFigure f;
  for (int run = 0; run < 5; ++run) {
    b.clear();
    auto t0 = Clock::now();
    b.build(rows);
    buildOnly.push_back(msSince(t0));
    b.engine->runFrame();
    times.push_back(msSince(t0));
    f.textBytes = b.textBytes();
  }
  std::sort(times.begin(), times.end());
  std::sort(buildOnly.begin(), buildOnly.end());
  f.ms = times[times.size() / 2];
  f.buildOnlyMs = buildOnly[buildOnly.size() / 2];
  return f;
}

struct ScrollFigure {
  double meanMs = 0;
  double maxMs = 0;
  int over = 0;
  std::size_t textBytesAfter = 0;
};

// One touch held for 300 frames. Back and forth: the finger moves 8 pixels a frame, up for 30
// frames and down for 30, so both lists keep their box full of rows. One way: strokes of 40
// frames up by 12 pixels, each a new touch, which carries the long list through new rows.
ScrollFigure measureScroll(Bench& b, int rows, bool oneWay) {
  b.clear();
  b.build(rows);
  // Untimed, so drawing the rows that are in view at the start does not count as scrolling.
  b.engine->runFrame();
  ScrollFigure f;
  std::vector<double> frames;
  Vec2 p{240, 200};
  b.post(InputEvent::Kind::TouchBegan, p);
  b.engine->runFrame();
  for (int i = 0; i < 300; ++i) {
    if (oneWay) {
      // Each stroke goes from 150 to 150 + 39 * 12 = 618, then the next touch starts again at 150.
      // 300 frames make seven full strokes and 20 frames of an eighth, which the TouchEnded after
      // the loop closes.
      p.y = 150 + static_cast<float>((i % 40) * 12);
      b.post(i % 40 == 0 ? InputEvent::Kind::TouchBegan : InputEvent::Kind::TouchMoved, p);
      if (i % 40 == 39) b.post(InputEvent::Kind::TouchEnded, p);
    } else {
      // 30 frames of 8 pixels take the finger from 200 to 440 and the next 30 bring it back, so
      // after 300 frames it is at 200 again.
      p.y += (i / 30) % 2 == 0 ? 8.0f : -8.0f;
      b.post(InputEvent::Kind::TouchMoved, p);
    }
    // The event is posted before the clock starts, so the frame's time covers handling the touch
    // and drawing the result, but not posting.
    auto t0 = Clock::now();
    b.engine->runFrame();
    frames.push_back(msSince(t0));
  }
  b.post(InputEvent::Kind::TouchEnded, p);
  b.engine->runFrame();
  double sum = 0;
  for (double ms : frames) {
    sum += ms;
    f.maxMs = std::max(f.maxMs, ms);
    f.over += ms > 16.7 ? 1 : 0;
  }
  f.meanMs = sum / static_cast<double>(frames.size());
  // Next to the first-frame figure of measureBuild(), this shows how much more text scrolling has
  // rasterised.
  f.textBytesAfter = b.textBytes();
  return f;
}

// Frames of a list at rest: what the rows cost when nothing new comes into view.
double measureIdle(Bench& b, int rows) {
  b.clear();
  b.build(rows);
  b.engine->runFrame();
  // One pair of clock readings spans all 100 frames, so the result is a plain mean and a single
  // slow frame does not stand out.
  auto t0 = Clock::now();
  for (int i = 0; i < 100; ++i) b.engine->runFrame();
  return msSince(t0) / 100;
}

// No frame runs between the build and the clock, so drawing is left to the loop, and building the
// rows is not part of the time. The bytes must be read before clear(), which empties the label
// list and would make them 0.
double measureEagerText(Bench& b, int rows, std::size_t& bytes) {
  b.clear();
  b.build(rows);
  auto t0 = Clock::now();
  for (Label* l : b.labels) l->updateTexture(*b.engine->platform().text);
  double ms = msSince(t0);
  bytes = b.textBytes();
  b.clear();
  return ms;
}

}  // namespace

int main() {
  Bench b;
  if (!b.boot()) return 1;
  BuildFigure small = measureBuild(b, 150);
  BuildFigure big = measureBuild(b, 1500);
  // 15 rows of 60 units make 900, more than the box's 575, so even the short list has something to
  // scroll.
  ScrollFigure few = measureScroll(b, 15, false);
  ScrollFigure many = measureScroll(b, 1500, false);
  ScrollFigure through = measureScroll(b, 1500, true);
  double idleFew = measureIdle(b, 15);
  double idleMany = measureIdle(b, 1500);
  std::size_t eagerBytes = 0;
  double eagerMs = measureEagerText(b, 1500, eagerBytes);

  std::printf("list build to first frame (median of 5)\n");
  std::printf("  150 rows   %8.2f ms   text %8.1f KiB\n", small.ms,
              static_cast<double>(small.textBytes) / 1024.0);
  std::printf("  1500 rows  %8.2f ms   text %8.1f KiB\n", big.ms,
              static_cast<double>(big.textBytes) / 1024.0);
  // With ten times the rows, a ratio near 10 means the cost grows with the row count, and one near
  // 1 means it hardly depends on it.
  std::printf("  ratio 1500/150: %.2f (building the rows alone: %.2f ms and %.2f ms, ratio %.2f)\n",
              big.ms / small.ms, small.buildOnlyMs, big.buildOnlyMs,
              big.buildOnlyMs / small.buildOnlyMs);
  std::printf("frames while dragging back and forth (300 frames)\n");
  std::printf("  15 rows    mean %6.3f ms  max %6.3f ms  over 16.7 ms: %d  text after %8.1f KiB\n",
              few.meanMs, few.maxMs, few.over, static_cast<double>(few.textBytesAfter) / 1024.0);
  std::printf("  1500 rows  mean %6.3f ms  max %6.3f ms  over 16.7 ms: %d  text after %8.1f KiB\n",
              many.meanMs, many.maxMs, many.over,
              static_cast<double>(many.textBytesAfter) / 1024.0);
  std::printf("  ratio 1500/15 (mean): %.2f\n", many.meanMs / few.meanMs);
  std::printf("frames while flinging through 1500 rows (300 frames)\n");
  std::printf("  mean %6.3f ms  max %6.3f ms  over 16.7 ms: %d  text after %8.1f KiB\n",
              through.meanMs, through.maxMs, through.over,
              static_cast<double>(through.textBytesAfter) / 1024.0);
  std::printf("frames at rest: 15 rows %.3f ms, 1500 rows %.3f ms, ratio %.2f\n", idleFew, idleMany,
              idleMany / idleFew);
  std::printf("eager text for comparison: 1500 labels rasterised up front %.2f ms, %.1f KiB\n",
              eagerMs, static_cast<double>(eagerBytes) / 1024.0);
  // Both sides have 1500 rows, so this is roughly the share of labels drawn by the first frame:
  // ten of them would give about 0.007.
  std::printf("  lazy/eager text bytes at first frame: %.3f\n",
              static_cast<double>(big.textBytes) / static_cast<double>(eagerBytes));
  // The engine is destroyed with b when main() returns, so the global pointer is cleared first and
  // does not outlast it.
  Engine::setCurrent(nullptr);
  return 0;
}
