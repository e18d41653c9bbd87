#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/text_rasterizer.h"
#include "engine/scene/node.h"

namespace wf::engine {

class Texture;

// Text in a system font. The text is rasterised when it is first drawn and again after it
// changes; before that a label without fixed dimensions has no size. Unrotated, it is drawn
// through the triangles once into a texture of its drawn size and copied from that 1:1 every
// frame, tinted and faded as it is copied; drawn again only when its text or style, its size on
// screen or the fraction of a pixel it stands at changes.
// Whatever it is given, a label draws at most kMaxFontSize design units and kMaxCodePoints
// characters (the rest cut to "…"), so no outside text can ask for a picture beyond memory.
class Label : public Node {
 public:
  static constexpr float kMaxFontSize = 200;
  static constexpr std::size_t kMaxCodePoints = 2000;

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
  void setTextColor(Color c);
  Color getTextColor() const { return textColor_; }
  const TextStyle& getStyle() const { return style_; }

  // How many times the text has been rasterised (tests check the laziness).
  int rasterizeCount() const { return rasterizeCount_; }
  // How many times the text has been drawn through the triangles into its texture.
  int textureDrawCount() const { return textureDrawCount_; }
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
  // What the drawn texture shows: the generation of the text it was drawn from, its scale to
  // output pixels and where it stands within a pixel. Another value means drawing it again.
  // The generation, not the text texture's address: a new texture of the same size can be
  // given the address the old one just freed.
  struct Drawn {
    std::uint64_t generation = 0;
    float scaleX = 0;
    float scaleY = 0;
    float fractionX = 0;
    float fractionY = 0;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  // Marks the text to be rasterised again and every copy drawn from the old one as stale.
  void changed();
  // Copies the text from its drawn texture, drawing that first if needed; false when the
  // quad cannot be copied 1:1 (turned, mirrored, or no texture could be made).
  bool drawThroughTexture(DrawContext& ctx, const Affine& world, Rect local, Color color);

  std::string text_;
  TextStyle style_;
  Color textColor_ = kWhite;
  std::shared_ptr<Texture> texture_;
  std::optional<PixelImage> pending_;
  Size textSize_;
  bool dirty_ = true;
  // Counts every change of what is drawn (text, style, colour); 0 is never drawn.
  std::uint64_t generation_ = 1;
  int rasterizeCount_ = 0;
  std::shared_ptr<Texture> drawnTexture_;
  Drawn drawn_;
  int textureDrawCount_ = 0;
};

}  // namespace wf::engine
