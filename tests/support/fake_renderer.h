/*
 * Lets tests run drawing code without a window or a graphics device, then check what was asked for
 * through public counters and a list of batches. Textures keep a size and a label but no pixels.
 * The target set last is shared state: a draw stores it in its batch, so tests can tell drawing
 * into a texture from drawing to the screen. Text gets a size that depends only on its byte count,
 * so layouts come out the same on every machine without fonts.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/renderer.h"
#include "engine/platform/text_rasterizer.h"

namespace wf::test {

class FakeTexture : public engine::Texture {
 public:
  FakeTexture(int w, int h, std::string label = {}) : w_(w), h_(h), label_(std::move(label)) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  const std::string& label() const { return label_; }

 private:
  int w_, h_;
  std::string label_;
};

// Records what is drawn instead of drawing it.
class FakeRenderer : public engine::Renderer {
 public:
  // One drawTriangles call. The vertices are copied, but the texture and target are bare pointers
  // that keep nothing alive, so follow them only while their owner still holds the textures.
  struct Batch {
    std::vector<engine::Vertex> vertices;
    const engine::Texture* texture = nullptr;
    const engine::Texture* target = nullptr;
  };

  explicit FakeRenderer(engine::Size size = {480, 800}) : size_(size) {}

  engine::Size outputSize() const override { return size_; }
  std::shared_ptr<engine::Texture> createTexture(const engine::PixelImage& image) override {
    ++texturesMade;
    return std::make_shared<FakeTexture>(image.width, image.height);
  }
  std::shared_ptr<engine::Texture> createTarget(int w, int h) override {
    ++targetsMade;
    return std::make_shared<FakeTexture>(w, h, "target");
  }
  void setTarget(engine::Texture* target) override { target_ = target; }
  engine::Texture* getTarget() const override { return target_; }
  void clear(engine::Color) override { ++clears; }
  void drawTriangles(const engine::Vertex* v, int count, const engine::Texture* texture) override {
    batches.push_back({std::vector<engine::Vertex>(v, v + count), texture, target_});
  }
  // Counted, then recorded as the same two triangles as any other quad.
  void drawRectCopy(const engine::Vertex (&corners)[4], const engine::Texture* texture) override {
    ++rectCopies;
    Renderer::drawRectCopy(corners, texture);
  }
  void setClip(std::optional<engine::Rect>) override {}
  std::optional<engine::PixelImage> readPixels() override { return std::nullopt; }
  void present() override { ++presents; }

  std::vector<Batch> batches;
  int texturesMade = 0;
  int targetsMade = 0;
  int clears = 0;
  int presents = 0;
  int rectCopies = 0;

 private:
  engine::Size size_;
  engine::Texture* target_ = nullptr;
};

// Text of n bytes becomes an image 10 n x 20 pixels.
class FakeRasterizer : public engine::TextRasterizer {
 public:
  std::optional<engine::PixelImage> rasterize(const std::string& utf8,
                                              const engine::TextStyle& style) override {
    ++calls;
    lastStyle = style;
    engine::PixelImage image;
    // Bytes count, not characters: "ab" is 20 pixels wide, a Chinese character of three UTF-8
    // bytes is 30, and empty text gives width 0 with no pixel data.
    image.width = static_cast<int>(utf8.size()) * 10;
    image.height = 20;
    image.rgba.assign(static_cast<std::size_t>(image.width * image.height * 4), 255);
    return image;
  }
  int calls = 0;
  engine::TextStyle lastStyle;
};

}  // namespace wf::test
