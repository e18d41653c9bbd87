#pragma once

#include <array>
#include <string>

#include "engine/base/geometry.h"

namespace wf {

// The rules of one textbook page in the reader, free of any screen: where a region lies on
// the window, where its translation goes, which recording it plays, which page comes next,
// and what the automatic reading does at each tick.

// A region's rectangle in page-picture pixels: (x1, y1) top-left, (x2, y2) bottom-right, y down.
struct RegionRect {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
};

// A region on the window: its centre and size in window pixels (y up).
struct RegionBox {
  engine::Vec2 centre;
  float width = 0;
  float height = 0;

  engine::Rect rect() const {
    return {{centre.x - width / 2, centre.y - height / 2}, {width, height}};
  }
};

// Design-unit offsets of the page-picture mapping.
inline constexpr float kRegionOffsetX = 12.0f;
inline constexpr float kRegionOffsetY = 85.0f;

// Picture pixels per region unit of a click type: type 2 regions are drawn on a grid smaller
// than the picture by these factors; 0, 1 and any other value use the picture's own pixels.
struct ClickScale {
  float x = 1;
  float y = 1;
};
ClickScale clickScale(int clickType);

// Maps a region by the page's click type (2: rectangles of a smaller scan; 0, 1 and any other
// value: the plain mapping) onto a window of the given size.
RegionBox mapRegion(const RegionRect& r, int clickType, engine::Size window);

// The five points, relative to the centre, that outline a w x h box clockwise from the top left.
std::array<engine::Vec2, 5> outlinePoints(float width, float height);

// The y of the translation line: below a region centred at or above 60 % of the window
// height, above it otherwise, 60 design units clear of the region.
float translationY(const RegionBox& box, float windowHeight);

// Page turns with wrap at both ends of the book.
int previousPage(int pageNo, int pageStartNo, int pageNum);
int nextPage(int pageNo, int pageStartNo, int pageNum);

// The recording of a region: a content file of the package, or a bare name the platform
// resolves (the shipped word recordings).
struct RegionAudio {
  std::string name;
  bool inContentFolder = true;
  friend bool operator==(const RegionAudio&, const RegionAudio&) = default;
};

// `fileValue` is the dictionary's "file_P_N" (empty: none). Pages inside the word-page range
// [wordStart, wordEnd] name the book's word recordings by the book index. A value that is not
// a safe package file name gives an empty name: nothing is played.
RegionAudio regionAudio(int page, int region, const std::string& fileValue, int wordStart,
                        int wordEnd, int bookIndex);

// The automatic reading of one page, advanced by the one-second tick.
class AutoReading {
 public:
  struct Step {
    enum class Kind { Nothing, Read, TurnPage };
    Kind kind = Kind::Nothing;
    int region = 0;  // for Read
  };

  explicit AutoReading(int regionCount) : regionCount_(regionCount) {}

  // One tick: the first tick after the page was built does nothing, nor does any tick while
  // reading is off or a recording still plays; otherwise the next region is read, and once
  // every region has been started and nothing plays the page turns.
  Step tick(bool autoPlay, bool musicPlaying);
  // A region touched by hand: the run, switched on, starts again at it.
  void touched(int region) { lastRegion_ = region - 1; }
  // Switched off while reading: the interrupted region is read again when the run resumes.
  void switchedOff() { lastRegion_ = lastRegion_ > 0 ? lastRegion_ - 1 : 0; }

  int tickCount() const { return tickCount_; }
  int lastRegion() const { return lastRegion_; }

 private:
  int regionCount_;
  int tickCount_ = 0;
  int lastRegion_ = 0;
};

}  // namespace wf
