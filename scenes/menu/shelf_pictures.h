#pragma once

namespace wf::engine {
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

class Layout;

// A picture from the texture cache added to the layer at (px %, py %) with the stretched design
// scale s and z-order z.
engine::Sprite* addPicture(engine::Node& layer, const Layout& layout, const char* name, float px,
                           float py, float s, int z = 0);

// The backdrop the shelf and the book menu share: the background below everything, the sunshine
// and the title over it. Gives the sunshine, which the screen sets turning.
engine::Sprite* addShelfBackdrop(engine::Node& layer, const Layout& layout);

}  // namespace wf
