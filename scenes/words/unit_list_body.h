#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/list_rows.h"
#include "app/placement.h"
#include "content/setting_keys.h"
#include "engine/base/geometry.h"
#include "engine/base/value.h"
#include "engine/director/transition.h"
#include "engine/ui/list_view.h"

namespace wf::engine {
class Engine;
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace wf::engine

namespace wf {

// A picture at (x %, y %) with a design scale.
struct PlacedName {
  const char* name;
  float x;
  float y;
  float scale;
};

// Everything in which the word list and the unit word list differ.
struct UnitListStyle {
  const char* background;  // at (50 %, 50 %), design scale 1, z-order -1
  PlacedName plate;        // the list plate; `scale` is its design scale across
  float plateScaleY;       // and this one upright
  float titleFontSize;     // drawn at design scale 0.5, unless the catalogue gives a size
  std::string (*titleFontSizeKey)(int book);  // the catalogue's title size of a book
  float titleWidth;  // label pixels between the items beside the title; it wraps within them
  // The title's lines stand on titleBottomY (their lowest edge), just above the plate's rim, so
  // a second line grows upwards instead of onto the plate.
  float titleX, titleBottomY;
  engine::Color titleColor;
  ListFrame list;
  RowPictures row;  // the word rows' background button
  PlacedName back;
  float arrowScale;
  PlacedName prev;  // the arrows' scale is arrowScale
  PlacedName next;
  const char* ball;             // the current unit's ball
  const char* ballOther;        // every other ball
  float ballScale;              // also the pulse of a tapped ball
  float ballRowY;               // the height of a single row of balls
  engine::TransitionKind turn;  // FlipX or FlipAngular
};

// The body the two unit word lists share: background, plate, the unit's title and rows
// ("English / Chinese"), the previous and next arrows from the pager, one page ball per unit and
// the back button; and what a touch on the arrows, the back button or a ball does. Each unit
// is one page; a unit change builds a new screen through the style's flip.
class UnitListBody {
 public:
  explicit UnitListBody(const UnitListStyle& style) : style_(style) {}

  using NewScene = std::function<std::unique_ptr<engine::Scene>()>;

  // Builds the body on the layer for unit `unitNo` of the book, after stopping a recording
  // that still plays, and stores the unit under `storedUnit`; rows report to `onRow`.
  void build(engine::Engine& engine, engine::Node& layer, const Placement& placement,
             const Setting<int>& storedUnit, int bookIndex, int unitNo,
             engine::ListView::SelectionCallback onRow);

  // The touch map at p, in order: previous arrow, next arrow, back button, balls. An arrow or a
  // ball of another unit pulses, clicks, sets `unitNo` and replaces the running scene with
  // `newScene()` through the style's flip (left over backward, right over forward).
  void onTouch(engine::Vec2 p, int& unitNo, const std::function<void()>& keyback,
               const NewScene& newScene);

  // Back to the book menu: the click, a recording still playing stopped, the 1 s fade.
  void keyback(int bookIndex);

  // What tests look at.
  int getUnitCount() const { return unitCount; }
  int getListFontSize() const { return listFontSize; }
  float getArrowScale() const { return arrowScale; }
  engine::Sprite* getPrevBtn() const { return prevBtn; }
  engine::Sprite* getNextBtn() const { return nextBtn; }
  engine::Sprite* getBackBtn() const { return backBtn; }
  const std::vector<engine::Sprite*>& getPageBalls() const { return pageBalls; }
  engine::Label* getTitle() const { return title; }
  engine::ListView* getListView() const { return listView; }

 private:
  void initCurrentPageObj(int unitNo);
  void addPageIcon(int current, int count);
  void turnTo(engine::Node* pulsed, float pulseScale, int& unitNo, int newUnit,
              const NewScene& newScene);

  const UnitListStyle& style_;
  engine::Engine* engine_ = nullptr;
  engine::Node* layer_ = nullptr;
  engine::ValueMap dictMap;
  Placement placement_{engine::Size{}};
  int unitCount = 0;
  int listFontSize = 0;
  float arrowScale = 0;
  engine::Sprite* prevBtn = nullptr;
  engine::Sprite* nextBtn = nullptr;
  engine::Sprite* backBtn = nullptr;
  std::vector<engine::Sprite*> pageBalls;
  engine::Label* title = nullptr;
  engine::ListView* listView = nullptr;
};

}  // namespace wf
