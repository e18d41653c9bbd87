#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/text_rasterizer.h"
#include "engine/scene/node.h"

namespace wf::engine {

class Texture;

// Text in a system font. The text is rasterised when it is first drawn and again after it
// changes; before that a label without fixed dimensions has no size.
class Label : public Node {
 public:
  static std::unique_ptr<Label> createWithSystemFont(const std::string& text,
                                                     const std::string& font, float fontSize,
                                                     Size dimensions = {},
                                                     TextHAlign hAlign = TextHAlign::Left,
                                                     TextVAlign vAlign = TextVAlign::Top);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return style_.fontSize; }
  void setSystemFontName(const std::string& font);
  void setDimensions(Size dimensions);
  void setHorizontalAlignment(TextHAlign a);
  void setVerticalAlignment(TextVAlign a);
  void setTextColor(Color c) { textColor_ = c; }
  Color getTextColor() const { return textColor_; }
  const TextStyle& getStyle() const { return style_; }

  // How many times the text has been rasterised (tests check the laziness).
  int rasterizeCount() const { return rasterizeCount_; }
  // Rasterises now if the text changed; drawing does this itself.
  void updateTexture(TextRasterizer& rasterizer);

  // Asking for the size of changed text rasterises it now (through the rasterizer of the
  // services found above it, see Node::findServices), so a screen can lay out by a label's size
  // before it is drawn.
  Size getContentSize() const override;

  // Rasterises before the transform is taken, so the anchor applies to the text's real size.
  void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) override;

 protected:
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  std::string text_;
  TextStyle style_;
  Color textColor_ = kWhite;
  std::shared_ptr<Texture> texture_;
  std::optional<PixelImage> pending_;
  Size textSize_;
  bool dirty_ = true;
  int rasterizeCount_ = 0;
};

}  // namespace wf::engine
