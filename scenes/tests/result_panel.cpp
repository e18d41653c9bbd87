#include "scenes/tests/result_panel.h"

#include <algorithm>
#include <string>

#include "app/list_rows.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "content/letter_alignment.h"
#include "content/spelling.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/storage/configuration.h"
#include "engine/ui/container.h"
#include "engine/ui/list_view.h"
#include "scenes/tests/letter_comparison.h"

namespace wf {

namespace {
constexpr float kCaptionFontSize = 60;
// The panel spans y 14.6-80.4 %: its top below the back button (at 84 %), its foot above the
// round-again button (at 9 %).
constexpr float kPanelY = 47.5f;
constexpr float kPanelScaleY = 0.975f;
// The stars stand between the panel's top and the first caption.
constexpr float kStarY = 76.8f;
constexpr float kStarScale = 0.34f;
constexpr float kStarX[3] = {40, 50, 60};
// The list below its title: as many whole rows as fit in this height, in list units.
constexpr float kListRoom = 140;
constexpr float kListTop = 36.05f;
constexpr float kListWidth = 415;
constexpr float kRowHeight = 44;
constexpr float kTypedX = 0.72f;
// The typed letters' chip: the answer box's picture, centred at 84.5 % of the row, 30 % of its
// width and 76 % of its height.
constexpr const char* kChip = "test_input.png";
constexpr float kChipX = 0.845f;
constexpr float kChipShare[2] = {0.29f, 0.8f};
// Every answer right: the praise in the list's place.
constexpr const char* kPraiseText = "全部答对，真棒！";
constexpr float kPraiseFontSize = 72;
constexpr float kPraiseY = 33;
constexpr engine::Color kPraiseColor{255, 214, 90, 255};
}  // namespace

void ResultPanel::show(engine::Node& layer, const Placement& placement,
                       const engine::Configuration& captions, const SpellingResult& result,
                       const ResultFonts& fonts) {
  const int wrongCount = static_cast<int>(result.wrong.size());
  addPicture(layer, placement, "blackbg.png", 50, 50, 1);
  addStretchedPicture(layer, placement, "result_listbg.png", 50, kPanelY, 1.15f, kPanelScaleY);
  stars_ = starsFor(result.questionCount, wrongCount);
  starPictures_.clear();
  for (int i = 0; i < 3; ++i) {
    starPictures_.push_back(addPicture(layer, placement,
                                       i < stars_ ? "result_star.png" : "result_star_off.png",
                                       kStarX[i], kStarY, kStarScale));
  }
  addRow(layer, placement, 72, captions.getString("totalnum"), std::to_string(result.questionCount),
         1);
  addRow(layer, placement, 65, captions.getString("rightnum"),
         std::to_string(result.questionCount - wrongCount), 2);
  addRow(layer, placement, 58, captions.getString("wrongnum"), std::to_string(wrongCount), 3);
  addRow(layer, placement, 51, captions.getString("rightpercent"),
         rightPercentText(result.questionCount, wrongCount), 4);
  if (wrongCount == 0 && result.questionCount > 0) {
    // Nothing to list: a line of praise where the table would stand empty.
    auto praise = engine::Label::createWithSystemFont(kPraiseText, "Arial", kPraiseFontSize);
    praise->setTextColor(kPraiseColor);
    placement.place(praise.get(), 50, kPraiseY, 0.5f);
    praise->setName("praise");
    layer.addChild(std::move(praise));
    return;
  }
  addPicture(layer, placement, "result_listitem_title.png", 50, 39, 1);
  if (wrongCount > 0) {
    addWrongList(layer, placement, result.wrong, fonts);
    // Above the cover, below the back button.
    againButton_ = addPicture(layer, placement, "result_againbtn.png", 50, 9, 0.5f, 1);
  }
}

void ResultPanel::addRow(engine::Node& layer, const Placement& placement, float y,
                         const std::string& caption, const std::string& value, int row) {
  auto captionLabel = engine::Label::createWithSystemFont(caption, "Arial", kCaptionFontSize);
  placement.place(captionLabel.get(), 40, y, 0.5f);
  layer.addChild(std::move(captionLabel));
  auto label = engine::Label::createWithSystemFont(value, "Arial", kCaptionFontSize);
  placement.place(label.get(), 60, y, 0.5f);
  label->setAnchorPoint({0, 0.5f});
  values_[row] = layer.addChild(std::move(label));
}

void ResultPanel::addTypedLetters(engine::Node& row, const WrongAnswer& answer, float fontSize) {
  // Half scale, as the row's labels are drawn; shrunk further when it would leave the row.
  // A light chip under the typed letters, so green and red both stand out on the dark row.
  const engine::Size rowSize = row.getContentSize();
  auto chip = engine::Sprite::create(row.findServices(), kChip);
  const engine::Size chipSize = chip->getContentSize();
  if (chipSize.width > 0 && chipSize.height > 0) {
    chip->setScale(rowSize.width * kChipShare[0] / chipSize.width,
                   rowSize.height * kChipShare[1] / chipSize.height);
  }
  chip->setPosition(rowSize.width * kChipX, rowSize.height / 2);
  row.addChild(std::move(chip));
  engine::Node* line = addLetterLine(row, alignLetters(answer.enText, answer.typed),
                                     LetterSide::Typed, fontSize, kOnLight);
  line->setName("typed");
  const float room = rowSize.width * (1 - kTypedX) - rowSize.width * 0.04f;
  const float width = line->getContentSize().width * 0.5f;
  const float scale = width > room && width > 0 ? 0.5f * room / width : 0.5f;
  line->setScale(scale);
  line->setPosition(rowSize.width * kTypedX, rowSize.height / 2);
}

void ResultPanel::addWrongList(engine::Node& layer, const Placement& placement,
                               const std::vector<WrongAnswer>& wrong, const ResultFonts& fonts) {
  // Whole rows only: the list is as tall as the rows that fit, so none is cut at rest.
  const int rows = std::max(1, static_cast<int>(kListRoom / kRowHeight));
  const float height = static_cast<float>(rows) * kRowHeight;
  const float centreY = kListTop - height / 2 * 100 / Placement::kDesignHeight;
  engine::ListView* list = addListView(layer, placement, {{kListWidth, height}, 50, centreY});
  const RowLabelStyle cn{2 * fonts.cn, 0.03f};
  const RowLabelStyle en{2 * fonts.en, 0.37f};
  for (const WrongAnswer& answer : wrong) {
    auto row =
        makeListRow(list->findServices(), {"result_listitembg.png", "result_listitembg_light.png"},
                    engine::Size{kListWidth, kRowHeight});
    addRowLabel(*row, answer.cnText, cn);
    addRowLabel(*row, answer.enText, en);
    engine::Widget* added = list->pushBackCustomItem(std::move(row));
    addTypedLetters(*added, answer, 2 * fonts.en);
  }
  wrongList_ = list;
}

}  // namespace wf
