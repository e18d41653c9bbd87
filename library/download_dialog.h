#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "library/install_state.h"

namespace wf::engine {
class Button;
class Label;
class Node;
class ProgressTimer;
class Sprite;
class Texture;
class TextureCache;
}  // namespace wf::engine

namespace wf {

class Placement;

// The textbook package's download dialog (question, two buttons, progress) and the message box
// that reports the outcome: a view over the installer's state, built hidden over a screen's
// layer. It holds no state of its own: `render` makes every node show the state, and a touch
// that ends on one of its buttons goes to `onButton` with the button's tag. Its nodes carry
// their names ("dialogShade" ... "msgContent", and "msgDetail" for the technical detail in small
// type beneath the message) on the layer.
class DownloadDialog {
 public:
  static constexpr int kDialogZOrder = 2;
  static constexpr int kMsgZOrder = 3;
  static constexpr int kDownloadTag = 1;
  static constexpr int kCancelTag = 2;

  // Adds the dialog for the book's name, hidden.
  void initDownDialog(engine::Node& layer, const Placement& layout, const std::string& bookName,
                      const std::string& question, std::function<void(int tag)> onButton);
  // Adds the message box, hidden.
  void initMsg(engine::TextureCache& cache, engine::Node& layer, const Placement& layout);

  void render(const InstallState& state);
  // Whether a touch at point lies on the message box's icon while it shows.
  [[nodiscard]] bool isOnMsgIcon(engine::Vec2 point) const;

 private:
  void renderDialog(const InstallState& state);
  void renderMsg(const InstallState::Message& message);

  engine::Sprite* dialogShade_ = nullptr;
  engine::Sprite* dialogPicture_ = nullptr;
  engine::Label* dialogBookName_ = nullptr;
  engine::Label* dialogQuestion_ = nullptr;
  engine::Button* downloadBtn_ = nullptr;
  engine::Button* cancelDownloadBtn_ = nullptr;
  engine::Label* percentLabel_ = nullptr;
  engine::Sprite* progressFrame_ = nullptr;
  engine::ProgressTimer* progressBar_ = nullptr;

  std::shared_ptr<engine::Texture> successTexture_;
  std::shared_ptr<engine::Texture> errorTexture_;
  engine::Sprite* msgShade_ = nullptr;
  engine::Sprite* msgIcon_ = nullptr;
  engine::Label* msgBookName_ = nullptr;
  engine::Label* msgTitle_ = nullptr;
  engine::Label* msgContent_ = nullptr;
  engine::Label* msgDetail_ = nullptr;
};

}  // namespace wf
