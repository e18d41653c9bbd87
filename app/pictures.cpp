/*
 * Creates sprites, positions them through the placement and hands them to a layer, which owns them
 * from then on. The pointers returned are plain references for later changes and are good only
 * while the layer keeps the sprite. The hidden variant builds on the stretched one, and the shelf
 * backdrop on the plain one.
 */
#include "app/pictures.h"

#include "app/placement.h"
#include "engine/scene/sprite.h"

namespace wf {

engine::Sprite* addPicture(engine::Node& layer, const Placement& placement, const char* name,
                           float px, float py, float s, int z) {
  auto sprite = engine::Sprite::create(layer.findServices(), name);
  placement.place(sprite.get(), px, py, s);
  return layer.addChild(std::move(sprite), z);
}

engine::Sprite* addStretchedPicture(engine::Node& layer, const Placement& placement,
                                    const char* name, float px, float py, float sx, float sy,
                                    int z) {
  auto sprite = engine::Sprite::create(layer.findServices(), name);
  sprite->setPosition(placement.at(px, py));
  sprite->setScale(placement.scaleX(sx), placement.scaleY(sy));
  return layer.addChild(std::move(sprite), z);
}

engine::Sprite* addHiddenPicture(engine::Node& layer, const Placement& placement, const char* name,
                                 float px, float py, float sx, float sy, int z) {
  engine::Sprite* sprite = addStretchedPicture(layer, placement, name, px, py, sx, sy, z);
  // Hidden right after being added, within the same call, so the caller never gets it visible.
  sprite->setVisible(false);
  return sprite;
}

void setAllVisible(std::initializer_list<engine::Node*> nodes, bool visible) {
  for (engine::Node* n : nodes) {
    if (n) n->setVisible(visible);
  }
}

engine::Sprite* addShelfBackdrop(engine::Node& layer, const Placement& placement) {
  // Only the background gets z -1, beneath the default 0. Sunshine and title share 0, so the order
  // of these calls is all that sets them apart.
  addPicture(layer, placement, "menubg.png", 50, 50, 1, -1);
  engine::Sprite* sunshine = addPicture(layer, placement, "menu_sunshine.png", 50, 75, 0.7f);
  addPicture(layer, placement, "menu_title.png", 50, 75, 1);
  return sunshine;
}

}  // namespace wf
