/*
 * Works out where a page's regions and their translations lie on the window, which recording a
 * region plays, and how reading moves through regions and pages. Only AutoReading keeps state: its
 * tick count and last region carry over from one tick to the next.
 */
#include "content/reader_page.h"

#include "content/book_paths.h"
#include "content/package_dictionary.h"

namespace wf {

namespace {

constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 800;
// The sprite's stretch of the page picture, and click type 2's smaller scan.
constexpr float kPageScaleX = 0.764f;
constexpr float kPageScaleY = 0.717f;
constexpr float kSmallScanX = 1.25f;
constexpr float kSmallScanY = 1.3215859f;
constexpr float kTranslationGap = 60;

}  // namespace

ClickScale clickScale(int clickType) {
  if (clickType == 2) return {kSmallScanX, kSmallScanY};
  return {};
}

RegionBox mapRegion(const RegionRect& r, int clickType, engine::Size window) {
  const float fx = clickScale(clickType).x;
  const float fy = clickScale(clickType).y;
  auto screenX = [&](float x) {
    return (kPageScaleX * fx * x + kRegionOffsetX) * window.width / kDesignWidth;
  };
  auto screenY = [&](float y) {
    // Picture y runs down and window y up, hence the subtraction: on a window 800 high, y 0 lands
    // at 800 - 85 = 715. The top edge thus has the larger window y, and Y1 - Y2 is the height.
    return (kDesignHeight - kRegionOffsetY - kPageScaleY * fy * y) * window.height / kDesignHeight;
  };
  float X1 = screenX(r.x1), Y1 = screenY(r.y1), X2 = screenX(r.x2), Y2 = screenY(r.y2);
  return {{(X1 + X2) / 2, (Y1 + Y2) / 2}, X2 - X1, Y1 - Y2};
}

std::array<engine::Vec2, 5> outlinePoints(float w, float h) {
  return {{{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}, {-w / 2, h / 2}}};
}

float translationY(const RegionBox& box, float windowHeight) {
  float gap = kTranslationGap * windowHeight / kDesignHeight;
  // In tenths, so a centre at exactly 60 % compares exact.
  if (box.centre.y * 10 >= windowHeight * 6) return box.centre.y - box.height / 2 - gap;
  return box.centre.y + box.height / 2 + gap;
}

int previousPage(int pageNo, int pageStartNo, int pageNum) {
  return pageNo > pageStartNo ? pageNo - 1 : pageNum;
}

int nextPage(int pageNo, int pageStartNo, int pageNum) {
  return pageNo < pageNum ? pageNo + 1 : pageStartNo;
}

RegionAudio regionAudio(int page, int region, const std::string& fileValue, int wordStart,
                        int wordEnd, int bookIndex) {
  // This test must come before the name check, which also refuses an empty name and would silence
  // the default recording.
  if (fileValue.empty()) return {defaultSentenceAudioName(page, region), true};
  // A name that would leave the book's folder (or the resources) plays nothing.
  if (!isSafePackageFileName(fileValue)) return {"", true};
  if (wordStart <= page && page <= wordEnd)
    return {textbookWordAudioName(bookIndex, fileValue), false};
  return {namedAudioName(fileValue), true};
}

AutoReading::Step AutoReading::tick(bool autoPlay, bool musicPlaying) {
  ++tickCount_;
  if (tickCount_ < 2 || !autoPlay) return {};
  // A page without regions turns from the second tick on, even while music plays. With two regions
  // and no music, ticks 2 and 3 read regions 1 and 2, and tick 4 turns the page.
  if (regionCount_ > 0) {
    if (musicPlaying) return {};
    int n = lastRegion_;
    lastRegion_ = n + 1;
    if (n < regionCount_) return {Step::Kind::Read, n + 1};
  }
  return {Step::Kind::TurnPage, 0};
}

}  // namespace wf
