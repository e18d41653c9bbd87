// Cost of a headless frame during a page turn next to a plain frame of the same page and next
// to the floor of a turn frame, two full-window copies in the same renderer, in one run: the
// word card (shipped content, the stored tables in place) and a textbook page. Rounds alternate
// (a whole turn, as many plain frames of the page it turned to, as many floor frames) and the
// medians of the rounds are compared. Exits with 2 when a turn frame costs more than twice the
// floor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench/bench_timing.h"
#include "engine/director/transition.h"
#include "engine/engine.h"
#include "engine/platform/image.h"
#include "engine/platform/renderer.h"
#include "engine/platform/window.h"
#include "engine/storage/configuration.h"
#include "progress/schema.h"
#include "scenes/reader/book_sence.h"
#include "scenes/words/word_sence.h"

namespace {

using wf::bench::Clock;
using wf::bench::median;
constexpr int kRounds = 15;
constexpr int kWarmRounds = 2;
constexpr float kTurnSeconds = 1.0f;
constexpr double kInterval = 1.0 / 30;

std::string scratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  return std::string(::mkdtemp(pattern.data())) + "/";
}

std::unique_ptr<wf::engine::Engine> headlessEngine(const std::string& writable) {
  wf::engine::EngineOptions options;
  options.headless = true;
  options.writablePath = writable;
  options.wallClockAtLaunch = 1.7e9;
  std::string error;
  auto engine = wf::engine::Engine::create(options, error);
  if (!engine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  engine->director().setAnimationInterval(kInterval);
  // The tables the screens read, as the app's start makes them.
  std::string schemaError;
  engine->settings().migrate(wf::progressSchema(), schemaError);
  if (!schemaError.empty()) {
    std::fprintf(stderr, "stored tables: %s\n", schemaError.c_str());
    std::exit(1);
  }
  return engine;
}

struct Figures {
  double plainMs = 0;
  double turnMs = 0;
  double floorMs = 0;
};

// What any turn frame must do at least: clear the output and copy two full-window pictures.
double floorFrames(wf::engine::Engine& engine, int frames,
                   std::shared_ptr<wf::engine::Texture>& picture) {
  wf::engine::Renderer& renderer = engine.window().renderer();
  const wf::engine::Size size = renderer.outputSize();
  if (!picture) {
    wf::engine::PixelImage image;
    image.width = static_cast<int>(size.width);
    image.height = static_cast<int>(size.height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
      image.rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i * 5 / 4) % 241);
    picture = renderer.createTexture(image);
  }
  const float w = size.width;
  const float h = size.height;
  const wf::engine::Vertex corners[4] = {{{0, 0}, wf::engine::kWhite, {0, 1}},
                                         {{w, 0}, wf::engine::kWhite, {1, 1}},
                                         {{w, h}, wf::engine::kWhite, {1, 0}},
                                         {{0, h}, wf::engine::kWhite, {0, 0}}};
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    renderer.setTarget(nullptr);
    renderer.clear(wf::engine::kBlack);
    renderer.drawQuad(corners, picture.get());
    renderer.drawQuad(corners, picture.get());
    renderer.present();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

// `page(i)` builds the i-th page to turn to. Each round turns to a new page and then draws that
// page as often as the turn had frames, every frame drawn (as a frame with a change would be).
Figures measure(wf::engine::Engine& engine,
                const std::function<std::unique_ptr<wf::engine::Scene>(int)>& page) {
  wf::engine::Director& director = engine.director();
  director.runWithScene(page(0));
  for (int i = 0; i < 10; ++i) engine.runFrame();
  std::vector<double> plain;
  std::vector<double> turn;
  std::vector<double> floor;
  std::shared_ptr<wf::engine::Texture> picture;
  for (int round = 0; round < kRounds + kWarmRounds; ++round) {
    auto next = page(round + 1);
    director.replaceScene(
        wf::engine::TransitionPageTurn::create(kTurnSeconds, std::move(next), round % 2 == 1));
    int frames = 0;
    auto start = Clock::now();
    while (director.isInTransition()) {
      engine.runFrame();
      ++frames;
    }
    const double turnMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      director.markChanged();
      engine.runFrame();
    }
    const double plainMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double floorMs = floorFrames(engine, frames, picture);
    if (round < kWarmRounds) continue;
    turn.push_back(turnMs / frames);
    plain.push_back(plainMs / frames);
    floor.push_back(floorMs);
  }
  return {median(plain), median(turn), median(floor)};
}

// A package of one page, as the installer leaves it below the writable root.
void writeTextbook(const std::string& root) {
  std::filesystem::create_directories(root + "900/900");
  std::ofstream(root + "900/900/strings.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>dict</key><dict>"
         "<key>page_start_no</key><integer>1</integer><key>page_num</key><integer>3</integer>"
         "<key>page_word_start_no</key><integer>0</integer>"
         "<key>page_word_end_no</key><integer>0</integer>"
         "<key>page_2_num</key><integer>1</integer><key>page_2_clicktype</key><integer>0</integer>"
         "<key>page_2_1_x1</key><real>40</real><key>page_2_1_y1</key><real>100</real>"
         "<key>page_2_1_x2</key><real>560</real><key>page_2_1_y2</key><real>180</real>"
         "<key>page_2_1_cn</key><string>译文。</string><key>file_2_1</key><string>s2_1</string>"
         "</dict></dict></plist>\n";
  wf::engine::PixelImage picture;
  picture.width = 600;
  picture.height = 900;
  picture.rgba.resize(static_cast<std::size_t>(picture.width * picture.height * 4));
  for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
    picture.rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i * 7 / 4) % 251);
  }
  if (!wf::engine::writePng(picture, root + "900/900/2.jpg")) std::abort();
  std::ofstream(root + "strings.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
         "<key>data</key><dict><key>book1_id</key><integer>900</integer>"
         "<key>dict</key><dict/></dict></dict></plist>\n";
}

// A turn frame may cost at most this many floor frames.
constexpr double kFloorLimit = 2.0;

bool report(const char* what, const Figures& f) {
  const double overFloor = f.turnMs / f.floorMs;
  const bool over = overFloor > kFloorLimit;
  std::printf(
      "  %-16s plain %7.3f ms   turn %7.3f ms (%.2f x plain)   floor %7.3f ms   turn %.2f x "
      "floor%s\n",
      what, f.plainMs, f.turnMs, f.turnMs / f.plainMs, f.floorMs, overFloor,
      over ? "  PAST THE LIMIT" : "");
  return !over;
}

}  // namespace

int main() {
  std::printf(
      "headless frame of a page turn next to a plain frame of the page and two full-window "
      "copies (medians of %d alternating rounds)\n",
      kRounds);
  bool ok = true;
  {
    const std::string writable = scratchDir();
    auto engine = headlessEngine(writable);
    wf::engine::Engine::setCurrent(engine.get());
    const std::string shipped = std::string(WF_BENCH_BINARY_DIR) + "/resources/";
    wf::addResourceSearchPaths(*engine, shipped.c_str());
    std::string error;
    if (!engine->configuration().loadCatalogue(shipped + "strings.plist", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    // Two cards in turn, so every picture is decoded before the measured rounds.
    ok = report("word card", measure(*engine,
                                     [](int i) {
                                       return wf::WordSence::createScene(1, 2, 1 + i % 2, false,
                                                                         false);
                                     })) &&
         ok;
    wf::engine::Engine::setCurrent(nullptr);
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
  }
  {
    const std::string root = scratchDir();
    writeTextbook(root);
    auto engine = headlessEngine(root);
    wf::engine::Engine::setCurrent(engine.get());
    const std::string shipped = std::string(WF_BENCH_BINARY_DIR) + "/resources/";
    wf::addResourceSearchPaths(*engine, shipped.c_str());
    std::string error;
    if (!engine->configuration().loadCatalogue(root + "strings.plist", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    ok = report("textbook page",
                measure(*engine, [](int) { return wf::BookSence::createScene(1, 2, false); })) &&
         ok;
    wf::engine::Engine::setCurrent(nullptr);
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  return ok ? 0 : 2;
}
