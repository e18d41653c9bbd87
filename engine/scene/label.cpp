#include "engine/scene/label.h"

#include <cmath>
#include <optional>

#include "engine/base/utf8.h"
#include "engine/platform/renderer.h"
#include "engine/scene/scene_services.h"
#include "engine/scene/sprite.h"

namespace wf::engine {

namespace {

// A size beyond the bound (or not a number) draws at the bound; a negative one draws nothing.
float clampedFontSize(float size) {
  if (!(size <= Label::kMaxFontSize)) return Label::kMaxFontSize;
  return size < 0 ? 0 : size;
}

}  // namespace

std::unique_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font,
                                                   float fontSize, Size dimensions,
                                                   TextHAlign hAlign, TextVAlign vAlign) {
  auto label = std::make_unique<Label>();
  label->text_ = utf8::shorten(text, kMaxCodePoints);
  label->style_.fontFamily = font;
  label->style_.fontSize = clampedFontSize(fontSize);
  label->style_.dimensions = dimensions;
  label->style_.hAlign = hAlign;
  label->style_.vAlign = vAlign;
  // Rasterised in white and tinted when drawn, so a colour change costs nothing.
  label->style_.color = kWhite;
  label->setContentSize(dimensions);
  return label;
}

void Label::changed() {
  dirty_ = true;
  ++generation_;
  markDirty();
}

void Label::setString(const std::string& text) {
  std::string shown = utf8::shorten(text, kMaxCodePoints);
  if (shown == text_) return;
  text_ = std::move(shown);
  changed();
}

void Label::setSystemFontSize(float size) {
  style_.fontSize = clampedFontSize(size);
  changed();
}

void Label::setSystemFontName(const std::string& font) {
  style_.fontFamily = font;
  changed();
}

void Label::setDimensions(Size dimensions) {
  style_.dimensions = dimensions;
  changed();
  setContentSize(dimensions.width > 0 && dimensions.height > 0 ? dimensions : textSize_);
}

void Label::setHorizontalAlignment(TextHAlign a) {
  style_.hAlign = a;
  changed();
}

void Label::setVerticalAlignment(TextVAlign a) {
  style_.vAlign = a;
  changed();
}

void Label::setTextColor(Color c) {
  if (c == textColor_) return;
  // The copy is tinted as it is copied; counted all the same, as every change of the drawing is.
  textColor_ = c;
  ++generation_;
  markDirty();
}

void Label::updateTexture(TextRasterizer& rasterizer) {
  if (!dirty_) return;
  dirty_ = false;
  // A new text texture: whatever was drawn from the old one is stale, whatever address the new
  // one gets.
  ++generation_;
  ++rasterizeCount_;
  texture_.reset();
  textSize_ = {};
  if (!text_.empty()) {
    // The texture is made lazily by draw(), which has the renderer; keep the pixels until then.
    pending_ = rasterizer.rasterize(text_, style_);
    if (pending_)
      textSize_ = {static_cast<float>(pending_->width), static_cast<float>(pending_->height)};
  }
  Size dims = style_.dimensions;
  if (dims.width > 0 && dims.height > 0) {
    setContentSize(dims);
  } else if (dims.width > 0) {
    setContentSize({dims.width, textSize_.height});
  } else {
    setContentSize(textSize_);
  }
}

Size Label::getContentSize() const {
  if (dirty_) {
    const SceneServices* services = findServices();
    if (services && services->text) const_cast<Label*>(this)->updateTexture(*services->text);
  }
  return Node::getContentSize();
}

void Label::visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) {
  if (dirty_ && ctx.text && isVisible()) updateTexture(*ctx.text);
  Node::visit(ctx, parentWorld, parentOpacity);
}

void Label::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (pending_) {
    texture_ = ctx.renderer.createTexture(*pending_);
    pending_.reset();
  }
  if (!texture_) return;
  Color c{static_cast<std::uint8_t>(textColor_.r * getColor().r / 255),
          static_cast<std::uint8_t>(textColor_.g * getColor().g / 255),
          static_cast<std::uint8_t>(textColor_.b * getColor().b / 255),
          static_cast<std::uint8_t>(std::lround(opacity * 255.0f * textColor_.a / 255.0f))};
  // The rasterised block is placed inside the content box by the rasterizer's alignment; when the
  // texture is smaller than fixed dimensions it is aligned here the same way.
  Size box = getContentSize();
  float w = static_cast<float>(texture_->width());
  float h = static_cast<float>(texture_->height());
  float x = 0;
  float y = 0;
  if (box.width > w) {
    if (style_.hAlign == TextHAlign::Center) x = (box.width - w) / 2;
    if (style_.hAlign == TextHAlign::Right) x = box.width - w;
  }
  if (box.height > h) {
    if (style_.vAlign == TextVAlign::Top) y = box.height - h;
    if (style_.vAlign == TextVAlign::Center) y = (box.height - h) / 2;
  }
  // Text stays on the triangles: shrunk, a rectangle copy drops other rows and columns of the
  // glyphs than the triangles do, and thin strokes come and go. Those triangles are drawn once
  // into a texture and copied from there unshrunk.
  const Rect local{{x, y}, {w, h}};
  if (ctx.labelsThroughTextures && drawThroughTexture(ctx, world, local, c)) return;
  drawTexturedQuad(ctx, world, texture_.get(), local, {0, 0}, {1, 1}, c, /*asTriangles=*/true);
}

bool Label::drawThroughTexture(DrawContext& ctx, const Affine& world, Rect local, Color color) {
  if (world.b != 0 || world.c != 0 || world.a <= 0 || world.d <= 0) return false;
  const Rect onScreen = world.applyToRect(local);
  if (!onScreen.intersects(ctx.viewport)) return true;
  if (color.a == 0) return true;
  // The texture starts at the whole pixel below and left of the text and holds every pixel the
  // triangles could touch; the text keeps its fraction of a pixel inside it, so the triangles
  // cover the same pixels there as they would on the output.
  const float originX = std::floor(onScreen.minX());
  const float originY = std::floor(onScreen.minY());
  const int width = static_cast<int>(std::ceil(onScreen.maxX()) - originX) + 1;
  const int height = static_cast<int>(std::ceil(onScreen.maxY()) - originY) + 1;
  // The software renderer fails drawing shrunk triangles into a copy this large; such a label
  // (wider than any screen) stays on the triangles, which the output's edges cut.
  constexpr int kMaxCopySide = 8192;
  if (width > kMaxCopySide || height > kMaxCopySide) return false;
  // The texture holds the text as it is rasterised; colour and opacity apply as it is copied,
  // in the one blend the triangles would have done.
  const Drawn wanted{generation_, world.a, world.d, onScreen.minX() - originX,
                     onScreen.minY() - originY};
  Renderer& renderer = ctx.renderer;
  // Cut by a clip, the triangles and the copy do not end on the same pixel row: a label that
  // crosses the clip's edge stays on the triangles.
  const std::optional<Rect> clip = renderer.getClip();
  const Rect copied{{originX, originY}, {static_cast<float>(width), static_cast<float>(height)}};
  if (clip && !(clip->contains({copied.minX(), copied.minY()}) &&
                clip->contains({copied.maxX(), copied.maxY()}))) {
    return false;
  }
  const bool sized =
      drawnTexture_ && drawnTexture_->width() == width && drawnTexture_->height() == height;
  if (!sized || !(drawn_ == wanted)) {
    if (!sized) {
      drawnTexture_ = renderer.createTarget(width, height);
      if (!drawnTexture_) return false;
    }
    Texture* previousTarget = renderer.getTarget();
    renderer.setTarget(drawnTexture_.get());
    renderer.clear({0, 0, 0, 0});
    renderer.setBlend(Renderer::Blend::Replace);
    Affine shifted = world;
    shifted.tx -= originX;
    shifted.ty -= originY;
    DrawContext inside{
        renderer, ctx.text, {{0, 0}, {static_cast<float>(width), static_cast<float>(height)}}};
    drawTexturedQuad(inside, shifted, texture_.get(), local, {0, 0}, {1, 1}, kWhite,
                     /*asTriangles=*/true);
    renderer.setBlend(Renderer::Blend::Over);
    renderer.setTarget(previousTarget);
    renderer.setClip(clip);
    drawn_ = wanted;
    ++textureDrawCount_;
  }
  const Vec2 bottom{originX, originY};
  const Vec2 top{originX + static_cast<float>(width), originY + static_cast<float>(height)};
  const Vertex corners[4] = {{{bottom.x, bottom.y}, color, {0, 1}},
                             {{top.x, bottom.y}, color, {1, 1}},
                             {{top.x, top.y}, color, {1, 0}},
                             {{bottom.x, top.y}, color, {0, 0}}};
  renderer.drawQuad(corners, drawnTexture_.get());
  return true;
}

}  // namespace wf::engine
