/*
 * Chooses the height of the translation line by testing two spots around the region being read,
 * then falling back to a band at the picture's edge. The line's box is scaled to the window first,
 * and x stays the same in every outcome.
 */
#include "content/translation_placement.h"

#include "content/reader_page.h"

namespace wf {

namespace {

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

}  // namespace

LinePlacement placeTranslationLine(engine::Size window, const engine::Rect& picture,
                                   const std::vector<engine::Rect>& regions,
                                   std::size_t readIndex) {
  using Where = LinePlacement::Where;
  const float width = kTranslationLineDesign.width * window.width / 480;
  const float height = kTranslationLineDesign.height * window.height / 800;
  const float x = window.width / 2;
  // An index past the end gives an empty box at the origin instead of reading outside the list.
  const engine::Rect read = readIndex < regions.size() ? regions[readIndex] : engine::Rect{};
  const float centreY = read.minY() + read.size.height / 2;

  auto boxAt = [&](float y) {
    return engine::Rect{{x - width / 2, y - height / 2}, {width, height}};
  };
  auto free = [&](float y) {
    const engine::Rect box = boxAt(y);
    if (box.minY() < picture.minY() || box.maxY() > picture.maxY()) return false;
    // The region being read is in this list too, so the line must also clear its own sentence.
    for (const engine::Rect& r : regions)
      if (overlaps(box, r)) return false;
    return true;
  };

  const RegionBox region{
      {read.minX() + read.size.width / 2, centreY}, read.size.width, read.size.height};
  const float usual = translationY(region, window.height);
  // With a centre of 300 and a usual height of 360, this gives 240.
  const float other = 2 * centreY - usual;  // the same distance on the other side
  if (free(usual)) return {Where::UsualSide, {x, usual}};
  if (free(other)) return {Where::OtherSide, {x, other}};
  // The bands are the last resort and are not tested against the regions.
  if (centreY < picture.minY() + picture.size.height / 2)
    return {Where::TopBand, {x, picture.maxY() - height / 2}};
  return {Where::BottomBand, {x, picture.minY() + height / 2}};
}

}  // namespace wf
