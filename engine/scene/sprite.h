#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace wf::engine {

class Texture;
struct SceneServices;

// A picture. Without a texture it draws nothing and has no size, so a missing picture
// never stops a screen.
class Sprite : public Node {
 public:
  static std::unique_ptr<Sprite> create();
  static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
  // The picture of that name from the services' texture cache (loaded now if needed, so the
  // sprite has its size before it joins a scene); none without services.
  static std::unique_ptr<Sprite> create(const SceneServices* services, const std::string& name);

  void setTexture(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& getTexture() const { return texture_; }
  void setFlippedX(bool f) { assign(flippedX_, f); }
  bool isFlippedX() const { return flippedX_; }

 protected:
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  std::shared_ptr<Texture> texture_;
  bool flippedX_ = false;
};

// Draws a texture over the rectangle (0,0)-(size) of `world`, with texture coordinates u0..u1,
// v0..v1, skipping it when it lies outside the viewport. An unrotated quad is a rectangle copy
// unless `asTriangles` keeps it on the triangles.
void drawTexturedQuad(DrawContext& ctx, const Affine& world, const Texture* texture, Rect local,
                      Vec2 uv0, Vec2 uv1, Color color, bool asTriangles = false);

}  // namespace wf::engine
