// The shelf's draws recorded from the app, and replayed through plain SDL calls: what a program
// that draws the same pictures at the same places without the engine would do.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/engine.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/image.h"
#include "engine/platform/renderer.h"
#include "engine/scene/draw_context.h"
#include "scenes/loading/loading_sence.h"

namespace wf::bench {

using namespace wf::engine;

inline std::string resourcesRoot() {
  return std::string(WF_BENCH_BINARY_DIR) + "/resources/";
}

// A texture of a size and nothing else: what labels draw their text into while recording.
class SizedTexture : public Texture {
 public:
  SizedTexture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_;
  int h_;
};

// What one frame hands to the output (drawing into offscreen targets is left out).
class RecordingRenderer : public Renderer {
 public:
  struct Draw {
    std::vector<Vertex> vertices;
    const Texture* texture = nullptr;
  };
  Size outputSize() const override { return {480, 800}; }
  std::shared_ptr<Texture> createTexture(const PixelImage&) override { return nullptr; }
  std::shared_ptr<Texture> createTarget(int w, int h) override {
    auto t = std::make_shared<SizedTexture>(w, h);
    targets.push_back(t);
    return t;
  }
  void setTarget(Texture* target) override { target_ = target; }
  Texture* getTarget() const override { return target_; }
  void clear(Color) override {}
  void drawTriangles(const Vertex* v, int count, const Texture* texture) override {
    if (target_ == nullptr) draws.push_back({std::vector<Vertex>(v, v + count), texture});
  }
  void setClip(std::optional<Rect>) override {}
  std::optional<PixelImage> readPixels() override { return std::nullopt; }
  void present() override {}
  std::vector<Draw> draws;
  std::vector<std::shared_ptr<Texture>> targets;

 private:
  Texture* target_ = nullptr;
};

// The app started headless on a fresh writable folder and brought to the shelf, with the first
// start's consent dialog answered or still up.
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
    app = std::make_unique<wf::AppDelegate>(*engine, wf::LoadingSence::createScene);
    app->applicationDidFinishLaunching();
    while (engine->director().getRunningSceneName() != "MenuSence") engine->runFrame();
    frames(30);
    // The first dialog's agree button, as a first-time user taps it.
    if (acceptConsent) tap(68, 22);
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
};

// One frame of the running scene as quads and triangles over pictures of its own.
struct RecordedFrame {
  struct Draw {
    std::vector<Vertex> vertices;
    int picture = -1;  // into pictures; -1 for flat colour
  };
  std::vector<Draw> draws;
  std::vector<PixelImage> pictures;
  int unrotated = 0;
};

// Pictures come from their files; labels become pictures of their size, a third of their pixels
// opaque as text's roughly are. With `labelsThroughTextures`, as the director draws, labels are
// copies of textures of their drawn size.
inline RecordedFrame recordFrame(AppRun& run, bool labelsThroughTextures = false) {
  RecordingRenderer recorder;
  DrawContext ctx{recorder, run.engine->platform().text.get(), {{0, 0}, {480, 800}}};
  ctx.labelsThroughTextures = labelsThroughTextures;
  run.engine->director().getRunningScene()->visit(ctx, Affine{}, 1);
  std::map<const Texture*, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(resourcesRoot() + "ui")) {
    if (auto t = run.engine->textureCache().getTextureForKey(entry.path().filename().string())) {
      files[t.get()] = entry.path().string();
    }
  }
  RecordedFrame frame;
  std::map<const Texture*, int> index;
  for (const auto& d : recorder.draws) {
    RecordedFrame::Draw draw{d.vertices, -1};
    if (d.texture != nullptr) {
      auto [it, added] = index.emplace(d.texture, static_cast<int>(frame.pictures.size()));
      if (added) {
        std::optional<PixelImage> image;
        auto file = files.find(d.texture);
        if (file != files.end()) image = decodeImageFile(file->second);
        if (!image) {
          image = PixelImage{d.texture->width(), d.texture->height(), {}};
          for (int i = 0; i < image->width * image->height; ++i) {
            const std::uint8_t a = (i % 3) ? 0 : 255;
            image->rgba.insert(image->rgba.end(), {40, 40, 40, a});
          }
        }
        frame.pictures.push_back(std::move(*image));
      }
      draw.picture = it->second;
    }
    if (d.vertices.size() == 6) {
      const Vertex corners[4] = {d.vertices[0], d.vertices[1], d.vertices[2], d.vertices[5]};
      frame.unrotated += isRectCopy(corners) ? 1 : 0;
    }
    frame.draws.push_back(std::move(draw));
  }
  return frame;
}

// Draws a recorded frame with plain SDL calls: rectangle copies where the quad is unrotated,
// geometry where it turns. Pictures are filtered as the app's are: linearly, except on the
// software renderer, whose triangles only sample the nearest texel.
class PlainReplay {
 public:
  PlainReplay(SDL_Renderer* renderer, const RecordedFrame& frame)
      : renderer_(renderer), frame_(frame) {
    SDL_RendererInfo info;
    const bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const PixelImage& image : frame.pictures) {
      SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         image.width, image.height);
      SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      textures_.push_back(t);
    }
  }
  ~PlainReplay() {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
  }
  PlainReplay(const PlainReplay&) = delete;
  PlainReplay& operator=(const PlainReplay&) = delete;

  void draw() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float height = static_cast<float>(h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const auto& d : frame_.draws) {
      SDL_Texture* t = d.picture >= 0 ? textures_[static_cast<std::size_t>(d.picture)] : nullptr;
      const Vertex* v = d.vertices.data();
      if (d.vertices.size() == 6) {
        const Vertex corners[4] = {v[0], v[1], v[2], v[5]};
        if (isRectCopy(corners)) {
          const float x0 = std::min(v[0].position.x, v[2].position.x);
          const float x1 = std::max(v[0].position.x, v[2].position.x);
          const float y0 = height - std::max(v[0].position.y, v[2].position.y);
          const float y1 = height - std::min(v[0].position.y, v[2].position.y);
          const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
          if (t == nullptr) {
            SDL_SetRenderDrawColor(renderer_, v[0].color.r, v[0].color.g, v[0].color.b,
                                   v[0].color.a);
            SDL_RenderFillRectF(renderer_, &dst);
          } else {
            SDL_SetTextureAlphaMod(t, v[0].color.a);
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
          }
          continue;
        }
      }
      converted_.resize(d.vertices.size());
      for (std::size_t i = 0; i < d.vertices.size(); ++i) {
        converted_[i].position = {v[i].position.x, height - v[i].position.y};
        converted_[i].color = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
        converted_[i].tex_coord = {v[i].texCoord.x, v[i].texCoord.y};
      }
      SDL_RenderGeometry(renderer_, t, converted_.data(), static_cast<int>(converted_.size()),
                         nullptr, 0);
    }
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  const RecordedFrame& frame_;
  std::vector<SDL_Texture*> textures_;
  std::vector<SDL_Vertex> converted_;
};

}  // namespace wf::bench
