#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/geometry.h"

namespace wf {

// The reader's translation line must not cover the sentence being read or its neighbours:
// where it goes, given the page's regions, free of the page screen.

// The line's box (the "book_cnbg.png" strip) in design units of the 480 x 800 window.
inline constexpr engine::Size kTranslationLineDesign{460, 80};

struct LinePlacement {
  enum class Where { UsualSide, OtherSide, TopBand, BottomBand };
  Where where = Where::UsualSide;
  engine::Vec2 centre;  // window pixels, y up; x is the window's middle
};

// Everything in window pixels (y up): the page picture's box, every region's hit box and the
// index of the one read. The line goes on the region's usual side (translationY), else on the
// other side at the same distance, taking the first whose box overlaps no region and lies
// within the picture's height; else in the picture's top band (its upper line height) when
// the region's centre lies in the picture's lower half, else in its bottom band. A box only
// touching a region's edge does not cover it. The picture's width is not checked: the line
// (460 units) is as wide as a page picture (458 units) and is centred on the window.
LinePlacement placeTranslationLine(engine::Size window, const engine::Rect& picture,
                                   const std::vector<engine::Rect>& regions, std::size_t readIndex);

}  // namespace wf
