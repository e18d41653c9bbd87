/*
 * Draws a sprite's texture cropped to a rectangle that follows a percentage. The percentage,
 * midpoint and rate become a rectangle in 0..1 coordinates; drawing scales it by the sprite's
 * content size for the quad and reuses it for the texture coordinates, so the picture is cut off
 * rather than squeezed.
 */
#include "engine/scene/progress_timer.h"

#include <algorithm>
#include <cmath>

namespace wf::engine {

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> sprite) {
  auto timer = std::make_unique<ProgressTimer>();
  if (sprite) timer->setContentSize(sprite->getContentSize());
  // The sprite is held here, not added as a child, so drawing only reads its texture, size, colour
  // and opacity.
  timer->sprite_ = std::move(sprite);
  return timer;
}

void ProgressTimer::setPercentage(float p) {
  const float clamped = std::clamp(p, 0.0f, 100.0f);
  if (clamped == percentage_) return;
  percentage_ = clamped;
  markDirty();
}

Rect ProgressTimer::visibleFraction() const {
  float alpha = percentage_ / 100.0f;
  // Along an axis with rate 0 the bar is always full; with rate 1 it is alpha long.
  float halfX = ((1 - rate_.x) + alpha * rate_.x) / 2;
  float halfY = ((1 - rate_.y) + alpha * rate_.y) / 2;
  float minX = midpoint_.x - halfX, maxX = midpoint_.x + halfX;
  float minY = midpoint_.y - halfY, maxY = midpoint_.y + halfY;
  // A bar that sticks out is shifted inside, not cut: midpoint x 0 at rate 1 and 25% spans
  // -0.125..0.125, which becomes 0..0.25.
  if (minX < 0) {
    maxX -= minX;
    minX = 0;
  }
  if (maxX > 1) {
    minX -= maxX - 1;
    maxX = 1;
  }
  if (minY < 0) {
    maxY -= minY;
    minY = 0;
  }
  if (maxY > 1) {
    minY -= maxY - 1;
    maxY = 1;
  }
  minX = std::max(minX, 0.0f);
  minY = std::max(minY, 0.0f);
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

void ProgressTimer::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
  Size s = sprite_->getContentSize();
  Rect f = visibleFraction();
  Rect local{{f.minX() * s.width, f.minY() * s.height},
             {f.size.width * s.width, f.size.height * s.height}};
  Color c = sprite_->getColor();
  c.a = static_cast<std::uint8_t>(std::lround(opacity * sprite_->getOpacity()));
  // Texture v runs from the top row, so the fraction's y is flipped.
  drawTexturedQuad(ctx, world, sprite_->getTexture().get(), local, {f.minX(), 1 - f.maxY()},
                   {f.maxX(), 1 - f.minY()}, c);
}

}  // namespace wf::engine
