#pragma once

#include <initializer_list>

namespace wf::engine {
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

class Placement;

// A picture from the texture cache added to the layer at (px %, py %) with the stretched design
// scale s and z-order z.
engine::Sprite* addPicture(engine::Node& layer, const Placement& placement, const char* name,
                           float px, float py, float s, int z = 0);

// The same with a design scale per axis.
engine::Sprite* addStretchedPicture(engine::Node& layer, const Placement& placement,
                                    const char* name, float px, float py, float sx, float sy,
                                    int z = 0);

// The same, built hidden (for dialogs shown later) and with a design scale per axis.
engine::Sprite* addHiddenPicture(engine::Node& layer, const Placement& placement, const char* name,
                                 float px, float py, float sx, float sy, int z);

// Shows or hides every node given (missing ones are skipped): a dialog's parts at once.
void setAllVisible(std::initializer_list<engine::Node*> nodes, bool visible);

// The backdrop the shelf and the book menu share: the background below everything, the sunshine
// and the title over it. Gives the sunshine, which the screen sets turning.
engine::Sprite* addShelfBackdrop(engine::Node& layer, const Placement& placement);

}  // namespace wf
