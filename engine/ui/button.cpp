/*
 * Keeps up to three pictures for a button and draws the one that fits its state. Loading pictures,
 * asking for a size and switching nine-slice all end in fitToNormal, which settles the content
 * size; draw then stretches the chosen picture over that size, with or without fixed corners.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/media/texture_cache.h"
#include "engine/platform/renderer.h"
#include "engine/scene/scene_services.h"
#include "engine/scene/sprite.h"

namespace wf::engine {

std::shared_ptr<Texture> widgetTexture(const SceneServices* services, const std::string& name) {
  if (name.empty() || services == nullptr || services->textures == nullptr) return nullptr;
  return services->textures->addImage(name);
}

std::unique_ptr<Button> Button::create(const SceneServices* services, const std::string& normal,
                                       const std::string& pressed, const std::string& disabled) {
  auto button = std::make_unique<Button>();
  button->loadTextures(services, normal, pressed, disabled);
  return button;
}

void Button::loadTextures(const SceneServices* services, const std::string& normal,
                          const std::string& pressed, const std::string& disabled) {
  normal_ = widgetTexture(services, normal);
  pressed_ = widgetTexture(services, pressed);
  disabled_ = widgetTexture(services, disabled);
  markDirty();
  fitToNormal();
}

// A requested size counts only while nine-slice is on; otherwise a 120 x 40 normal picture gives a
// 120 x 40 button. The base setter is called by name because Button's own override calls back into
// this method and would recurse without end.
void Button::fitToNormal() {
  if (scale9_ && sizeSet_) {
    Node::setContentSize(customSize_);
    return;
  }
  Size s;
  if (normal_) s = {static_cast<float>(normal_->width()), static_cast<float>(normal_->height())};
  Node::setContentSize(s);
}

void Button::setScale9Enabled(bool on) {
  assign(scale9_, on);
  fitToNormal();
}

void Button::setContentSize(Size s) {
  // Without nine-slice the button keeps its picture's size, as a plain picture would; the size
  // asked for applies once nine-slice is on.
  customSize_ = s;
  sizeSet_ = true;
  fitToNormal();
}

void Button::setShownPressed(bool on) {
  assign(shownPressed_, on);
}

// Disabled wins over pressed, and either falls back to the normal picture when its own is missing.
// The result is null when the normal one is missing too, so callers must check it.
const Texture* Button::currentTexture() const {
  if (!isEnabled()) return disabled_ ? disabled_.get() : normal_.get();
  if ((isHighlighted() || shownPressed_) && pressed_) return pressed_.get();
  return normal_.get();
}

void Button::draw(DrawContext& ctx, const Affine& world, float opacity) {
  const Texture* texture = currentTexture();
  if (!texture) return;
  Color c = getColor();
  // The opacity passed in replaces the colour's own alpha: 0.5 gives 127.5, rounded to 128.
  c.a = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
  Size size = getContentSize();
  if (scale9_) {
    drawNineSlice(ctx, world, texture, size, insets_, c);
  } else {
    drawTexturedQuad(ctx, world, texture, {{0, 0}, size}, {0, 0}, {1, 1}, c);
  }
}

}  // namespace wf::engine
