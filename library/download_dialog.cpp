/*
 * Builds two sets of nodes in a layer, the download dialog and the message box, and makes them
 * show an `InstallState`. The init methods create the nodes hidden and hand them to the layer,
 * keeping plain pointers; after that `render` alone sets visibility, texts, icon and progress from
 * the state. Each half is skipped by `render` until its own init method has run. Button taps leave
 * through the callback given to `initDownDialog`, carrying the button's tag.
 */
#include "library/download_dialog.h"

#include <initializer_list>

#include "app/pictures.h"
#include "app/placement.h"
#include "app/touch_hit.h"
#include "engine/media/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr const char* kShade = "blackbg.png";
// The message box's lines, top to bottom, in percent of the window.
constexpr float kMsgBookNameY = 52;
constexpr float kMsgTitleY = 48;
constexpr float kMsgContentY = 43.5f;
constexpr float kMsgDetailY = 38.4f;

// Hides the node before it joins the layer, so nothing shows until a render asks for it. The layer
// takes ownership; the returned pointer is good only as long as the layer keeps the node.
template <class T>
T* addHidden(engine::Node& layer, std::unique_ptr<T> node, int z, const char* name) {
  node->setVisible(false);
  node->setName(name);
  return layer.addChild(std::move(node), z);
}

engine::Sprite* addPicture(engine::Node& layer, const Placement& layout, const char* file, float px,
                           float py, float sx, float sy, int z, const char* name) {
  engine::Sprite* sprite = addHiddenPicture(layer, layout, file, px, py, sx, sy, z);
  sprite->setName(name);
  return sprite;
}

engine::Label* addLabel(engine::Node& layer, const Placement& layout, const std::string& text,
                        float fontSize, float px, float py, float s, int z, const char* name) {
  auto label = engine::Label::createWithSystemFont(text, kFont, fontSize);
  layout.place(label.get(), px, py, s);
  return addHidden(layer, std::move(label), z, name);
}

// The stem picks three pictures: "btn1" gives menu_down_dialog_btn1.png for normal, with _light
// and _disable variants. Height and scale are fixed here so that both buttons stand in one row.
engine::Button* addButton(engine::Node& layer, const Placement& layout, const char* stem, int tag,
                          float px, const char* name, const std::function<void(int)>& onButton) {
  std::string base = std::string("menu_down_dialog_") + stem;
  auto button = engine::Button::create(layer.findServices(), base + ".png", base + "_light.png",
                                       base + "_disable.png");
  layout.place(button.get(), px, 24, 0.6f);
  button->setTag(tag);
  // The lambda holds its own copy of `onButton`, because the reference parameter is gone by the
  // time of a tap. Only Ended counts, so sliding off the button before lifting does nothing, and
  // an empty callback is tolerated.
  button->addTouchEventListener([onButton](engine::Widget* sender, engine::TouchEventType type) {
    if (type == engine::TouchEventType::Ended && sender && onButton) onButton(sender->getTag());
  });
  return addHidden(layer, std::move(button), DownloadDialog::kDialogZOrder, name);
}

}  // namespace

// Every part gets the same z order, so z alone does not put the shade behind the panel or the bar
// over its frame; keep the order of these calls.
void DownloadDialog::initDownDialog(engine::Node& layer, const Placement& layout,
                                    const std::string& bookName, const std::string& question,
                                    std::function<void(int tag)> onButton) {
  const int z = kDialogZOrder;
  dialogShade_ = addPicture(layer, layout, kShade, 50, 50, 1, 1, z, "dialogShade");
  if (dialogShade_ != nullptr) dialogShade_->setModalShade(true);
  dialogPicture_ =
      addPicture(layer, layout, "menu_down_dialog.png", 50, 35, 0.9f, 0.9f, z, "dialogPicture");
  dialogBookName_ = addLabel(layer, layout, bookName, 60, 50, 45, 0.5f, z, "dialogBookName");
  dialogQuestion_ = addLabel(layer, layout, question, 60, 50, 35, 0.5f, z, "dialogQuestion");
  downloadBtn_ = addButton(layer, layout, "btn1", kDownloadTag, 30, "downloadBtn", onButton);
  cancelDownloadBtn_ =
      addButton(layer, layout, "btn2", kCancelTag, 72, "cancelDownloadBtn", onButton);
  percentLabel_ = addLabel(layer, layout, "0%", 40, 50, 37, 0.5f, z, "percentLabel");

  progressFrame_ =
      addPicture(layer, layout, "down_progessbg.png", 50, 34, 0.7f, 0.6f, z, "progressFrame");
  auto bar = engine::ProgressTimer::create(
      engine::Sprite::create(layer.findServices(), "down_progess.png"));
  bar->setType(engine::ProgressTimer::Type::Bar);
  bar->setPercentage(0);
  // Anchored at the left edge and changing only in width, the bar fills rightwards at full height:
  // at 25 percent its left quarter shows.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  // Position comes from the frame, which must therefore exist already. The scale repeats the
  // frame's 0.7 and 0.6; change both together or the bar no longer fits its frame.
  bar->setPosition(progressFrame_->getPosition());
  bar->setScale(layout.scaleX(0.7f), layout.scaleY(0.6f));
  progressBar_ = addHidden(layer, std::move(bar), z, "progressBar");
}

// Loads both outcome pictures up front, so `renderMsg` only has to switch between them. The sample
// texts given to the labels are overwritten by each render, and the nodes stay hidden until a
// message is shown.
void DownloadDialog::initMsg(engine::TextureCache& cache, engine::Node& layer,
                             const Placement& layout) {
  const int z = kMsgZOrder;
  successTexture_ = cache.addImage("msg_tishi_success.png");
  errorTexture_ = cache.addImage("msg_tishi_error.png");
  msgShade_ = addPicture(layer, layout, kShade, 50, 50, 1, 1, z, "msgShade");
  if (msgShade_ != nullptr) msgShade_->setModalShade(true);
  auto icon = engine::Sprite::createWithTexture(successTexture_);
  layout.place(icon.get(), 50, 45);
  msgIcon_ = addHidden(layer, std::move(icon), z, "msgIcon");
  // The panel's icon stands at its top centre, above the book name and the title; the detail
  // line keeps above the panel's 知道了 (tools/content/art/check_layout.py checks both).
  msgBookName_ =
      addLabel(layer, layout, "Book Name", 60, 50, kMsgBookNameY, 0.5f, z, "msgBookName");
  msgTitle_ = addLabel(layer, layout, "Title", 60, 50, kMsgTitleY, 0.5f, z, "msgTitle");
  auto content =
      engine::Label::createWithSystemFont("This is a test Content", kFont, 20, {320, 48},
                                          engine::TextHAlign::Center, engine::TextVAlign::Center);
  layout.place(content.get(), 50, kMsgContentY);
  msgContent_ = addHidden(layer, std::move(content), z, "msgContent");
  // Top alignment keeps the first line at the same height whether the detail has one line or more;
  // further lines extend downwards.
  auto detail = engine::Label::createWithSystemFont(
      "", kFont, 12, {320, 34}, engine::TextHAlign::Center, engine::TextVAlign::Top);
  layout.place(detail.get(), 50, kMsgDetailY);
  msgDetail_ = addHidden(layer, std::move(detail), z, "msgDetail");
  for (engine::Label* l : {msgBookName_, msgTitle_, msgContent_}) l->setTextColor(engine::kWhite);
  msgDetail_->setTextColor({236, 236, 236, 255});
}

// Writes the full state on every call and remembers nothing of the previous one, so it can be
// repeated at will. The two halves are independent: a message can show with or without the dialog.
void DownloadDialog::render(const InstallState& state) {
  renderDialog(state);
  renderMsg(state.message);
}

void DownloadDialog::renderDialog(const InstallState& state) {
  // The shade stands for the whole set: once it exists, the other pointers are used without a
  // test, so `initDownDialog` has to build them all.
  if (!dialogShade_) return;
  const bool shown = state.dialogShown();
  setAllVisible({dialogShade_, dialogPicture_, dialogBookName_, downloadBtn_, cancelDownloadBtn_},
                shown);
  // The question sits at height 35, between the percent label at 37 and the bar at 34, so it would
  // overlap them if both groups were visible; the question depends on the phase, the progress
  // group on `busy()`.
  setAllVisible({dialogQuestion_}, state.phase == InstallState::Phase::Asking);
  setAllVisible({percentLabel_, progressFrame_, progressBar_}, state.busy());
  // A disabled button shows its disabled picture and ignores touches. Cancel always works: a
  // download or an unpacking can be left at any moment.
  downloadBtn_->setEnabled(!state.busy());
  cancelDownloadBtn_->setEnabled(true);
  // Updated even while hidden, so the first frame that shows them already has current values.
  percentLabel_->setString(state.progressText);
  progressBar_->setPercentage(state.barPercent);
}

void DownloadDialog::renderMsg(const InstallState::Message& message) {
  if (!msgShade_) return;
  setAllVisible({msgShade_, msgIcon_, msgBookName_, msgTitle_, msgContent_}, message.shown);
  // The detail line is optional: it needs both a shown message and a text of its own.
  msgDetail_->setVisible(message.shown && !message.detail.empty());
  const auto& texture = message.success ? successTexture_ : errorTexture_;
  // Swaps the picture only when the outcome differs from the one on display, as renders may repeat
  // with the same message.
  if (msgIcon_->getTexture() != texture) msgIcon_->setTexture(texture);
  msgBookName_->setString(message.bookName);
  msgTitle_->setString(message.title);
  msgContent_->setString(message.body);
  msgDetail_->setString(message.detail);
}

// Before `initMsg` there is no icon and every point misses. This method does not itself check
// whether a message is being shown.
bool DownloadDialog::isOnMsgIcon(engine::Vec2 point) const {
  return msgIcon_ != nullptr && isTouchHit(msgIcon_, point);
}

}  // namespace wf
