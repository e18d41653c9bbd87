/*
 * Gives a node a texture, takes its content size from the texture's pixels, and draws it as one
 * coloured quad. The quad routine is a free function shared with other nodes: it skips what can't
 * be seen, moves the corners to world coordinates and hands them to the renderer.
 */
#include "engine/scene/sprite.h"

#include <cmath>

#include "engine/media/texture_cache.h"
#include "engine/platform/renderer.h"
#include "engine/scene/scene_services.h"

namespace wf::engine {

std::unique_ptr<Sprite> Sprite::create() {
  return std::make_unique<Sprite>();
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
  auto sprite = std::make_unique<Sprite>();
  sprite->setTexture(std::move(texture));
  return sprite;
}

std::unique_ptr<Sprite> Sprite::create(const SceneServices* services, const std::string& name) {
  // Without services or a cache the sprite gets a null texture, and so a size of zero.
  bool cached = services != nullptr && services->textures != nullptr;
  return createWithTexture(cached ? services->textures->addImage(name) : nullptr);
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
  // Compared before the move below empties the argument. Setting the size marks the scene dirty
  // only when the size changes, so swapping in another texture of equal size needs this call.
  if (texture != texture_) markDirty();
  texture_ = std::move(texture);
  if (texture_) {
    setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
  } else {
    setContentSize({0, 0});
  }
}

void drawTexturedQuad(DrawContext& ctx, const Affine& world, const Texture* texture, Rect local,
                      Vec2 uv0, Vec2 uv1, Color color, bool asTriangles) {
  if (local.size.width <= 0 || local.size.height <= 0) return;
  if (!world.applyToRect(local).intersects(ctx.viewport)) return;
  // The bottom corners take uv1.y because v grows downwards in the texture while y grows upwards
  // in the node.
  Vertex bl{world.apply({local.minX(), local.minY()}), color, {uv0.x, uv1.y}};
  Vertex br{world.apply({local.maxX(), local.minY()}), color, {uv1.x, uv1.y}};
  Vertex tl{world.apply({local.minX(), local.maxY()}), color, {uv0.x, uv0.y}};
  Vertex tr{world.apply({local.maxX(), local.maxY()}), color, {uv1.x, uv0.y}};
  const Vertex corners[4] = {bl, br, tr, tl};
  if (!asTriangles) {
    ctx.renderer.drawQuad(corners, texture);
    return;
  }
  Vertex triangles[6];
  quadTriangles(corners, triangles);
  ctx.renderer.drawTriangles(triangles, 6, texture);
}

void Sprite::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (!texture_) return;
  Color c = getColor();
  c.a = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
  Size s = getContentSize();
  // Flipping swaps the left and right u and leaves the corners where they are.
  Vec2 uv0{flippedX_ ? 1.0f : 0.0f, 0};
  Vec2 uv1{flippedX_ ? 0.0f : 1.0f, 1};
  drawTexturedQuad(ctx, world, texture_.get(), {{0, 0}, s}, uv0, uv1, c);
}

}  // namespace wf::engine
