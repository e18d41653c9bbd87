#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/geometry.h"

namespace wf::engine {
class Button;
class Configuration;
class Engine;
class Label;
class Node;
class ProgressTimer;
class Sprite;
class Texture;
class Widget;
enum class TouchEventType;
}  // namespace wf::engine

namespace wf {

class Placement;

// The textbook package's download dialog (question, two buttons, progress) and the message box
// that reports the outcome, built hidden over a screen. The screen keeps the flags' meaning:
// while the dialog is shown nothing leaves the screen; the message closes on its icon.
class DownloadDialog {
 public:
  static constexpr int kDialogZOrder = 2;
  static constexpr int kMsgZOrder = 3;
  static constexpr int kDownloadTag = 1;
  static constexpr int kCancelTag = 2;

  // Adds the dialog for the book's name, hidden; `onButton` gets the dialog buttons' touches.
  void initDownDialog(engine::Engine& engine, engine::Node& layer, const Placement& layout,
                      const engine::Configuration& catalogue, const std::string& bookName,
                      std::function<void(engine::Widget*, engine::TouchEventType)> onButton);
  // Adds the message box, hidden.
  void initMsg(engine::Engine& engine, engine::Node& layer, const Placement& layout);

  void showDownDialog();
  void closeDownDialog();
  void showDownDialogMsg();
  void hideDownDialogMsg();
  void showDownDialogPercentUI();
  void hideDownDialogPercentUI();
  void disableDownDialogBtn();
  void ableDownDialogBtn();
  // "%s %.1f%%" with the caption; the percentage is capped at 100. A negative percentage (the
  // total is not known) shows the caption alone and leaves the bar where it is.
  void updatePercentUI(const std::string& caption, float percent);
  void showMsg(const std::string& bookName, bool success, const std::string& title,
               const std::string& body);
  void closeMsg();
  // While the message is up: a touch on its icon closes it (click), any other plays the wrong
  // sound. False when the message is not up.
  bool onMsgTouch(engine::Vec2 point);

  bool isDialogShown = false;
  bool isMsgShown = false;
  // Told every text the percent label takes, in order (tests follow the captions with it).
  std::function<void(const std::string&)> onPercentText;

  engine::Sprite* dialogShade = nullptr;
  engine::Sprite* dialogPicture = nullptr;
  engine::Label* dialogBookName = nullptr;
  engine::Label* dialogQuestion = nullptr;
  engine::Button* downloadBtn = nullptr;
  engine::Button* cancelDownloadBtn = nullptr;
  engine::Label* percentLabel = nullptr;
  engine::Sprite* progressFrame = nullptr;
  engine::ProgressTimer* progressBar = nullptr;

  std::shared_ptr<engine::Texture> successTexture;
  std::shared_ptr<engine::Texture> errorTexture;
  engine::Sprite* msgShade = nullptr;
  engine::Sprite* msgIcon = nullptr;
  engine::Label* msgBookName = nullptr;
  engine::Label* msgTitle = nullptr;
  engine::Label* msgContent = nullptr;

 private:
  engine::Engine* engine_ = nullptr;
};

}  // namespace wf
