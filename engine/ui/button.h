#pragma once

#include <memory>
#include <string>

#include "engine/ui/nine_slice.h"
#include "engine/ui/widget.h"

namespace wf::engine {

class Texture;
struct SceneServices;

// A push button: normal, pressed and disabled pictures by texture-cache name (pressed and
// disabled may be empty; a missing picture draws nothing). Its handler's Ended means the finger
// was lifted on the button; a touch that slides off and ends elsewhere reports Cancelled.
class Button : public Widget {
 public:
  // The pictures come from the services' texture cache, so the button has its size at once.
  static std::unique_ptr<Button> create(const SceneServices* services, const std::string& normal,
                                        const std::string& pressed = "",
                                        const std::string& disabled = "");

  void loadTextures(const SceneServices* services, const std::string& normal,
                    const std::string& pressed, const std::string& disabled);
  // Nine-slice: the pictures are drawn to the content size with unscaled corners. Without it
  // the content size is the normal picture's size.
  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(CapInsets insets) {
    insets_ = insets;
    markDirty();
  }
  void setContentSize(Size s) override;

  // Drawn with the pressed picture while on, touched or not (a list row whose recording plays).
  void setShownPressed(bool on);
  bool isShownPressed() const { return shownPressed_; }

  // The picture drawn now: disabled, pressed or normal.
  const Texture* currentTexture() const;

 protected:
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  void fitToNormal();

  std::shared_ptr<Texture> normal_;
  std::shared_ptr<Texture> pressed_;
  std::shared_ptr<Texture> disabled_;
  CapInsets insets_;
  Size customSize_;
  bool scale9_ = false;
  bool shownPressed_ = false;
  bool sizeSet_ = false;
};

// The picture of that name from the services' texture cache; null when missing, when the name is
// empty or without services.
std::shared_ptr<Texture> widgetTexture(const SceneServices* services, const std::string& name);

}  // namespace wf::engine
