// Cost of one headless frame (ticks, actions, drawing) of a scene full of moving sprites.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/action/composite_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/image.h"
#include "engine/platform/renderer.h"
#include "engine/scene/sprite.h"

namespace {

// Both benchmarks measure the same scene: sprites spread over the window, each moving back and
// forth and turning for ever.
void addMovingSprites(wf::engine::Scene& scene, const std::shared_ptr<wf::engine::Texture>& texture,
                      int count) {
  // The index alone decides each start position, so both benchmarks lay out identical scenes for
  // the same count. Sprite 20 lands at (740 % 480, 1060 % 800) = (260, 260). The pairs first
  // repeat after 2400 sprites, the least common multiple of 480 and 800, so even 2000 sprites all
  // start at different points.
  for (int i = 0; i < count; ++i) {
    auto sprite = wf::engine::Sprite::createWithTexture(texture);
    sprite->setPosition(static_cast<float>((i * 37) % 480), static_cast<float>((i * 53) % 800));
    auto move = wf::engine::MoveBy::create(1.0f, {40, 25});
    // Must be taken while `move` still holds its action, because the sequence below takes both
    // over. Running the two in turn brings the sprite back to its start, so endless repeats don't
    // carry it away.
    auto back = move->reverse();
    sprite->runAction(wf::engine::RepeatForever::create(
        wf::engine::Sequence::create(std::move(move), std::move(back))));
    // Runs beside the movement, giving each sprite two endless actions: 2000 sprites mean 4000 of
    // them.
    sprite->runAction(wf::engine::RepeatForever::create(wf::engine::RotateBy::create(2.0f, 180)));
    scene.addChild(std::move(sprite));
  }
}

void BM_FrameWithSprites(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  std::string root = std::string(::mkdtemp(pattern.data())) + "/";
  wf::engine::PixelImage image;
  image.width = image.height = 32;
  // Fills the alpha byte with 200 as well, so the picture is partly transparent instead of opaque.
  image.rgba.assign(32 * 32 * 4, 200);
  if (!wf::engine::writePng(image, root + "ball.png")) std::abort();

  wf::engine::EngineOptions options;
  options.headless = true;
  options.writablePath = root + "data/";
  std::string error;
  auto engine = wf::engine::Engine::create(options, error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  wf::engine::Engine::setCurrent(engine.get());
  // Has to come before addImage(), which is given the bare file name and not its folder.
  engine->fileUtils().addSearchPath(root);
  auto texture = engine->textureCache().addImage("ball.png");
  engine->director().setAnimationInterval(1.0 / 30);

  auto scene = wf::engine::Scene::create();
  scene->setName("bench");
  auto count = static_cast<int>(state.range(0));
  addMovingSprites(*scene, texture, count);
  // Gives the scene away, so its name and sprites are set beforehand.
  engine->director().runWithScene(std::move(scene));
  // Untimed frames, which keep one-off work of the first frames out of the measurement.
  for (int i = 0; i < 5; ++i) engine->runFrame();

  for (auto _ : state) engine->runFrame();
  state.counters["sprites"] = static_cast<double>(count);
  // The rate is sprites drawn per second, and inverting it gives seconds per sprite and frame.
  // With 2000 sprites, 1000 iterations in 4 s make 500,000 per second, hence 2e-6 s, or 2
  // microseconds.
  state.counters["us_per_sprite"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

  // The current-engine pointer is cleared before its engine is destroyed, and the folder goes last
  // because the engine's writable path lies inside it. The error code keeps a failed removal from
  // throwing.
  wf::engine::Engine::setCurrent(nullptr);
  engine.reset();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_FrameWithSprites)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The engine's own share of a frame: ticks, actions, the tree walk and the vertices handed to
// a renderer that only counts them (the headless software rasteriser is left out).
class CountingRenderer : public wf::engine::Renderer {
 public:
  // Reports the size of the other benchmark's ball.png but holds no pixels.
  struct Tex : wf::engine::Texture {
    int width() const override { return 32; }
    int height() const override { return 32; }
  };
  wf::engine::Size outputSize() const override { return {480, 800}; }
  // Ignores the image, which is why BM_EngineShareOfFrame can pass an empty one.
  std::shared_ptr<wf::engine::Texture> createTexture(const wf::engine::PixelImage&) override {
    return std::make_shared<Tex>();
  }
  std::shared_ptr<wf::engine::Texture> createTarget(int, int) override {
    return std::make_shared<Tex>();
  }
  void setTarget(wf::engine::Texture*) override {}
  void clear(wf::engine::Color) override {}
  // Draws nothing; marking the pointer as used stops the compiler from treating the vertices as
  // unneeded.
  void drawTriangles(const wf::engine::Vertex* v, int count, const wf::engine::Texture*) override {
    vertices += count;
    benchmark::DoNotOptimize(v);
  }
  void setClip(std::optional<wf::engine::Rect>) override {}
  std::optional<wf::engine::PixelImage> readPixels() override { return std::nullopt; }
  void present() override {}
  long vertices = 0;
};

void BM_EngineShareOfFrame(benchmark::State& state) {
  // Declared before the director that draws through it, so it is destroyed after it.
  CountingRenderer renderer;
  wf::engine::Director director(renderer, {480, 800}, nullptr, nullptr);
  auto texture = renderer.createTexture({});
  auto scene = wf::engine::Scene::create();
  auto count = static_cast<int>(state.range(0));
  addMovingSprites(*scene, texture, count);
  director.runWithScene(std::move(scene));
  for (auto _ : state) {
    // The fixed step makes the motion independent of how fast the loop runs: a one-second move
    // spans about 30 iterations.
    director.update(1.0f / 30);
    director.drawScene();
    director.releasePending();
  }
  state.counters["us_per_sprite"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineShareOfFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
