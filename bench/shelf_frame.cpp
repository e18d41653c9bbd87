// One headless frame of the shelf (ticks, actions, drawing into the offscreen surface), next to
// a plain loop over SDL's software renderer that draws the same pictures at the same places,
// in the same run. Labels are drawn in the plain loop as pictures of the same size.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/image.h"
#include "engine/platform/renderer.h"
#include "engine/scene/draw_context.h"

namespace {

using namespace wf::engine;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 300;

// What one frame of the shelf hands to a renderer, kept to be drawn again by plain SDL calls.
class RecordingRenderer : public Renderer {
 public:
  struct Draw {
    std::vector<Vertex> vertices;
    const Texture* texture = nullptr;
  };
  Size outputSize() const override { return {480, 800}; }
  std::shared_ptr<Texture> createTexture(const PixelImage&) override { return nullptr; }
  std::shared_ptr<Texture> createTarget(int, int) override { return nullptr; }
  void setTarget(Texture*) override {}
  void clear(Color) override {}
  void drawTriangles(const Vertex* v, int count, const Texture* texture) override {
    draws.push_back({std::vector<Vertex>(v, v + count), texture});
  }
  void setClip(std::optional<Rect>) override {}
  std::optional<PixelImage> readPixels() override { return std::nullopt; }
  void present() override {}
  std::vector<Draw> draws;
};

std::string resourcesRoot() {
  return std::string(WF_BENCH_BINARY_DIR) + "/resources/";
}

struct AppRun {
  std::string writable;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<wf::AppDelegate> app;

  explicit AppRun(bool acceptConsent) {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
    writable = std::string(::mkdtemp(pattern.data())) + "/";
    EngineOptions options;
    options.headless = true;
    options.writablePath = writable;
    options.wallClockAtLaunch = 1.7e9;
    std::string error;
    engine = Engine::create(options, error);
    if (!engine) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    Engine::setCurrent(engine.get());
    wf::addResourceSearchPaths(*engine, resourcesRoot().c_str());
    app = std::make_unique<wf::AppDelegate>(*engine);
    app->applicationDidFinishLaunching();
    while (engine->director().getRunningSceneName() != "MenuSence") engine->runFrame();
    frames(30);
    if (acceptConsent) {
      // The first dialog's agree button, as a first-time user taps it.
      tap(68, 22);
    }
    frames(30);
  }
  ~AppRun() {
    app.reset();
    Engine::setCurrent(nullptr);
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame();
  }
  void tap(float xPercent, float yPercent) {
    InputEvent e;
    e.position = {480 * xPercent / 100, 800 * yPercent / 100};
    e.kind = InputEvent::Kind::TouchBegan;
    engine->window().postEvent(e);
    frames(1);
    e.kind = InputEvent::Kind::TouchEnded;
    engine->window().postEvent(e);
    frames(1);
  }
  double msPerFrame() {
    auto start = Clock::now();
    frames(kFrames);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
  }
};

// The same draws through SDL's software renderer directly: rectangle copies where the quad is
// unrotated, geometry where it turns.
double plainLoopMsPerFrame(const std::vector<RecordingRenderer::Draw>& draws,
                           const std::map<const Texture*, std::string>& files) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::map<const Texture*, SDL_Texture*> textures;
  for (const auto& d : draws) {
    if (d.texture == nullptr || textures.count(d.texture)) continue;
    std::optional<PixelImage> image;
    auto file = files.find(d.texture);
    if (file != files.end()) image = decodeImageFile(file->second);
    if (!image) {
      // A label: a picture of its size, half its pixels see-through as text's are.
      image = PixelImage{d.texture->width(), d.texture->height(), {}};
      for (int i = 0; i < image->width * image->height; ++i) {
        const std::uint8_t a = (i % 3) ? 0 : 255;
        image->rgba.insert(image->rgba.end(), {40, 40, 40, a});
      }
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image->width, image->height);
    SDL_UpdateTexture(t, nullptr, image->rgba.data(), image->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures[d.texture] = t;
  }
  std::vector<SDL_Vertex> converted;
  auto frame = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const auto& d : draws) {
      SDL_Texture* t = d.texture ? textures[d.texture] : nullptr;
      const Vertex* v = d.vertices.data();
      if (d.vertices.size() == 6) {
        const Vertex corners[4] = {v[0], v[1], v[2], v[5]};
        if (isRectCopy(corners)) {
          const float x0 = std::min(v[0].position.x, v[2].position.x);
          const float x1 = std::max(v[0].position.x, v[2].position.x);
          const float y0 = 800 - std::max(v[0].position.y, v[2].position.y);
          const float y1 = 800 - std::min(v[0].position.y, v[2].position.y);
          const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
          if (t == nullptr) {
            SDL_SetRenderDrawColor(renderer, v[0].color.r, v[0].color.g, v[0].color.b,
                                   v[0].color.a);
            SDL_RenderFillRectF(renderer, &dst);
          } else {
            SDL_SetTextureAlphaMod(t, v[0].color.a);
            SDL_RenderCopyF(renderer, t, nullptr, &dst);
          }
          continue;
        }
      }
      converted.resize(d.vertices.size());
      for (std::size_t i = 0; i < d.vertices.size(); ++i) {
        converted[i].position = {v[i].position.x, 800 - v[i].position.y};
        converted[i].color = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
        converted[i].tex_coord = {v[i].texCoord.x, v[i].texCoord.y};
      }
      SDL_RenderGeometry(renderer, t, converted.data(), static_cast<int>(converted.size()), nullptr,
                         0);
    }
    SDL_RenderPresent(renderer);
  };
  for (int i = 0; i < 10; ++i) frame();
  auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) frame();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  for (auto& [key, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return ms / kFrames;
}

void compare(const char* what, bool acceptConsent) {
  AppRun run(acceptConsent);
  const double app = run.msPerFrame();
  RecordingRenderer recorder;
  DrawContext ctx{recorder, run.engine->platform().text.get(), {{0, 0}, {480, 800}}};
  run.engine->director().getRunningScene()->visit(ctx, Affine{}, 1);
  std::map<const Texture*, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(resourcesRoot() + "ui")) {
    const std::string name = entry.path().filename().string();
    if (auto t = run.engine->textureCache().getTextureForKey(name)) {
      files[t.get()] = entry.path().string();
    }
  }
  int copies = 0;
  for (const auto& d : recorder.draws) {
    if (d.vertices.size() != 6) continue;
    const Vertex corners[4] = {d.vertices[0], d.vertices[1], d.vertices[2], d.vertices[5]};
    copies += isRectCopy(corners) ? 1 : 0;
  }
  const double plain = plainLoopMsPerFrame(recorder.draws, files);
  std::printf(
      "%-26s app %.2f ms/frame, plain software-renderer loop %.2f ms/frame, ratio %.2f "
      "(%zu draws, %d unrotated)\n",
      what, app, plain, app / plain, recorder.draws.size(), copies);
}

}  // namespace

int main() {
  compare("shelf", true);
  compare("shelf under the dialog", false);
  return 0;
}
