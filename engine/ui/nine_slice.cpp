#include "engine/ui/nine_slice.h"

#include <algorithm>

#include "engine/platform/renderer.h"
#include "engine/scene/sprite.h"

namespace wf::engine {

namespace {

// Splits a length into three bands: the two margins (shrunk in proportion when they do not fit)
// and what is left in the middle.
void bands(float length, float first, float last, float out[4]) {
  float sum = first + last;
  if (sum > length && sum > 0) {
    first = first * length / sum;
    last = last * length / sum;
  }
  out[0] = 0;
  out[1] = first;
  out[2] = length - last;
  out[3] = length;
}

}  // namespace

void drawNineSlice(DrawContext& ctx, const Affine& world, const Texture* texture, Size size,
                   CapInsets insets, Color color) {
  if (!texture || size.width <= 0 || size.height <= 0) return;
  float tw = static_cast<float>(texture->width());
  float th = static_cast<float>(texture->height());
  if (tw <= 0 || th <= 0) return;
  if (insets.left <= 0 && insets.right <= 0 && insets.top <= 0 && insets.bottom <= 0)
    insets = {tw / 3, tw / 3, th / 3, th / 3};
  insets.left = std::clamp(insets.left, 0.0f, tw);
  insets.right = std::clamp(insets.right, 0.0f, tw - insets.left);
  insets.top = std::clamp(insets.top, 0.0f, th);
  insets.bottom = std::clamp(insets.bottom, 0.0f, th - insets.top);

  float xs[4], ys[4];
  bands(size.width, insets.left, insets.right, xs);
  bands(size.height, insets.bottom, insets.top, ys);
  // Texture coordinates: u left to right; v = 0 is the top row, so the bottom band is v near 1.
  float us[4] = {0, insets.left / tw, 1 - insets.right / tw, 1};
  float vs[4] = {1, 1 - insets.bottom / th, insets.top / th, 0};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect local{{xs[col], ys[row]}, {xs[col + 1] - xs[col], ys[row + 1] - ys[row]}};
      drawTexturedQuad(ctx, world, texture, local, {us[col], vs[row + 1]}, {us[col + 1], vs[row]},
                       color);
    }
  }
}

}  // namespace wf::engine
