#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/affine.h"
#include "engine/scene/draw_context.h"

namespace wf::engine {

class Texture;

// Margins of the corners in texture pixels. All zero means a third of the picture on each
// side, so a plain picture stretches by its middle and keeps its corners.
struct CapInsets {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

// Draws the texture over (0,0)-(size) of `world`: corners unscaled, edges stretched along
// their length, the middle stretched both ways. Corners shrink together when the size is
// smaller than the two margins.
void drawNineSlice(DrawContext& ctx, const Affine& world, const Texture* texture, Size size,
                   CapInsets insets, Color color);

}  // namespace wf::engine
