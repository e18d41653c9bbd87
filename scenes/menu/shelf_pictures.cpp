/*
 * Adds pictures to a layer by percent position and composes the shared backdrop from them; the
 * layer owns the sprites and callers get plain pointers.
 */
#include "scenes/menu/shelf_pictures.h"

#include "app/layout.h"
#include "engine/scene/sprite.h"

namespace wf {

engine::Sprite* addPicture(engine::Node& layer, const Layout& layout, const char* name, float px,
                           float py, float s, int z) {
  auto sprite = engine::Sprite::create(name);
  layout.place(sprite.get(), px, py, s);
  return layer.addChild(std::move(sprite), z);
}

engine::Sprite* addShelfBackdrop(engine::Node& layer, const Layout& layout) {
  // Order -1 keeps this below the other two, which use 0.
  addPicture(layer, layout, "menubg.png", 50, 50, 1, -1);
  engine::Sprite* sunshine = addPicture(layer, layout, "menu_sunshine.png", 50, 75, 0.7f);
  addPicture(layer, layout, "menu_title.png", 50, 75, 1);
  return sunshine;
}

}  // namespace wf
