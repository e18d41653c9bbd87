/*
 * Shows a background picture with a second one over it while selected, and flips that state when a
 * touch is released on the box. Loading sets the content size from both pictures, and drawing
 * centres each of them in whatever that size is by then.
 */
#include "engine/ui/check_box.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"

namespace wf::engine {

std::unique_ptr<CheckBox> CheckBox::create(const SceneServices* services,
                                           const std::string& background,
                                           const std::string& cross) {
  auto box = std::make_unique<CheckBox>();
  box->loadTextures(services, background, cross);
  return box;
}

void CheckBox::loadTextures(const SceneServices* services, const std::string& background,
                            const std::string& cross) {
  background_ = widgetTexture(services, background);
  cross_ = widgetTexture(services, cross);
  markDirty();
  Size s;
  // Width and height are taken separately, so pictures of 40 x 40 and 50 x 30 give a 50 x 40 box.
  // A missing picture adds nothing.
  for (const auto* t : {background_.get(), cross_.get()}) {
    if (!t) continue;
    s.width = std::max(s.width, static_cast<float>(t->width()));
    s.height = std::max(s.height, static_cast<float>(t->height()));
  }
  setContentSize(s);
}

// The state flips before the listener is called, so isSelected() already agrees with the event it
// receives.
void CheckBox::releaseUpEvent() {
  Widget::releaseUpEvent();
  selected_ = !selected_;
  markDirty();
  if (callback_)
    callback_(this, selected_ ? CheckBoxEventType::Selected : CheckBoxEventType::Unselected);
}

void CheckBox::drawPicture(DrawContext& ctx, const Affine& world, const Texture* texture,
                           float opacity) {
  if (!texture) return;
  Size box = getContentSize();
  float w = static_cast<float>(texture->width());
  float h = static_cast<float>(texture->height());
  Color c = getColor();
  // A disabled box is drawn dimmed.
  if (!isEnabled())
    c = {static_cast<std::uint8_t>(c.r / 2), static_cast<std::uint8_t>(c.g / 2),
         static_cast<std::uint8_t>(c.b / 2), c.a};
  c.a = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
  // Half the spare room goes on each side: a picture 30 wide in a box 50 wide starts at 10. A
  // picture larger than the box gets a negative offset and overhangs both sides equally.
  drawTexturedQuad(ctx, world, texture, {{(box.width - w) / 2, (box.height - h) / 2}, {w, h}},
                   {0, 0}, {1, 1}, c);
}

void CheckBox::draw(DrawContext& ctx, const Affine& world, float opacity) {
  drawPicture(ctx, world, background_.get(), opacity);
  if (selected_) drawPicture(ctx, world, cross_.get(), opacity);
}

}  // namespace wf::engine
