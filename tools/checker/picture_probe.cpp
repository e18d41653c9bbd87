/*
 * Decodes an image through the engine and reports its dimensions; on failure `size` is left as it
 * was.
 */
#include "tools/checker/picture_probe.h"

#include "engine/platform/image.h"

namespace wf::checker {

bool probePicture(const std::string& bytes, PictureSize& size, std::string& error) {
  auto image = engine::decodeImage(bytes, error);
  if (!image) return false;
  size.width = image->width;
  size.height = image->height;
  return true;
}

}  // namespace wf::checker
