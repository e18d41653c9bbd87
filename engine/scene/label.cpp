#include "engine/scene/label.h"

#include <cmath>

#include "engine/platform/renderer.h"
#include "engine/scene/scene_services.h"
#include "engine/scene/sprite.h"

namespace wf::engine {

std::unique_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font,
                                                   float fontSize, Size dimensions,
                                                   TextHAlign hAlign, TextVAlign vAlign) {
  auto label = std::make_unique<Label>();
  label->text_ = text;
  label->style_.fontFamily = font;
  label->style_.fontSize = fontSize;
  label->style_.dimensions = dimensions;
  label->style_.hAlign = hAlign;
  label->style_.vAlign = vAlign;
  // Rasterised in white and tinted when drawn, so a colour change costs nothing.
  label->style_.color = kWhite;
  label->setContentSize(dimensions);
  return label;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
}

void Label::setSystemFontSize(float size) {
  style_.fontSize = size;
  dirty_ = true;
}

void Label::setSystemFontName(const std::string& font) {
  style_.fontFamily = font;
  dirty_ = true;
}

void Label::setDimensions(Size dimensions) {
  style_.dimensions = dimensions;
  dirty_ = true;
  setContentSize(dimensions.width > 0 && dimensions.height > 0 ? dimensions : textSize_);
}

void Label::setHorizontalAlignment(TextHAlign a) {
  style_.hAlign = a;
  dirty_ = true;
}

void Label::setVerticalAlignment(TextVAlign a) {
  style_.vAlign = a;
  dirty_ = true;
}

void Label::updateTexture(TextRasterizer& rasterizer) {
  if (!dirty_) return;
  dirty_ = false;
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
  // glyphs than the triangles do, and thin strokes come and go.
  drawTexturedQuad(ctx, world, texture_.get(), {{x, y}, {w, h}}, {0, 0}, {1, 1}, c,
                   /*asTriangles=*/true);
}

}  // namespace wf::engine
