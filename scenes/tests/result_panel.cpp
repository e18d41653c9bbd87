#include "scenes/tests/result_panel.h"

#include <string>

#include "app/list_rows.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "content/spelling.h"
#include "engine/scene/label.h"
#include "engine/storage/configuration.h"
#include "engine/ui/container.h"
#include "engine/ui/list_view.h"

namespace wf {

namespace {
constexpr float kCaptionFontSize = 60;
}  // namespace

void ResultPanel::show(engine::Node& layer, const Placement& placement,
                       const engine::Configuration& captions, const SpellingResult& result,
                       const ResultFonts& fonts) {
  const int wrongCount = static_cast<int>(result.wrong.size());
  addPicture(layer, placement, "blackbg.png", 50, 50, 1);
  addStretchedPicture(layer, placement, "result_listbg.png", 50, 52, 1.15f, 1);
  addRow(layer, placement, 72, captions.getString("totalnum"), std::to_string(result.questionCount),
         1);
  addRow(layer, placement, 65, captions.getString("rightnum"),
         std::to_string(result.questionCount - wrongCount), 2);
  addRow(layer, placement, 58, captions.getString("wrongnum"), std::to_string(wrongCount), 3);
  addRow(layer, placement, 51, captions.getString("rightpercent"),
         rightPercentText(result.questionCount, wrongCount), 4);
  addPicture(layer, placement, "result_listitem_title.png", 50, 39, 1);
  if (wrongCount > 0) addWrongList(layer, placement, result.wrong, fonts);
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

void ResultPanel::addWrongList(engine::Node& layer, const Placement& placement,
                               const std::vector<WrongAnswer>& wrong, const ResultFonts& fonts) {
  engine::ListView* list = addListView(layer, placement, {{415, 128}, 50, 27.8f});
  const RowLabelStyle cn{2 * fonts.cn, 0.03f};
  const RowLabelStyle en{2 * fonts.en, 0.37f};
  const RowLabelStyle typed{2 * fonts.en, 0.70f};
  for (const WrongAnswer& answer : wrong) {
    auto row =
        makeListRow(list->findServices(), {"result_listitembg.png", "result_listitembg_light.png"});
    addRowLabel(*row, answer.cnText, cn);
    addRowLabel(*row, answer.enText, en);
    addRowLabel(*row, answer.typed, typed);
    list->pushBackCustomItem(std::move(row));
  }
  wrongList_ = list;
}

}  // namespace wf
