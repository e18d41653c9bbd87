#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/widget.h"

namespace wf::engine {

class Texture;
struct SceneServices;

enum class CheckBoxEventType { Selected = 0, Unselected = 1 };

// A box with a tick: a tap (the finger lifted on it) turns the tick on or off and tells the
// listener. Setting the state from code tells nobody.
class CheckBox : public Widget {
 public:
  using Callback = std::function<void(CheckBox* sender, CheckBoxEventType type)>;

  // The pictures come from the services' texture cache, so the box has its size at once.
  static std::unique_ptr<CheckBox> create(const SceneServices* services,
                                          const std::string& background, const std::string& cross);

  void loadTextures(const SceneServices* services, const std::string& background,
                    const std::string& cross);
  virtual void setSelected(bool selected) { assign(selected_, selected); }
  bool isSelected() const { return selected_; }
  void addEventListener(Callback callback) { callback_ = std::move(callback); }
  using Node::addEventListener;

 protected:
  void releaseUpEvent() override;
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;
  // The two pictures are drawn centred in the content box, as big as they are.
  void drawPicture(DrawContext& ctx, const Affine& world, const Texture* texture, float opacity);

  std::shared_ptr<Texture> background_;
  std::shared_ptr<Texture> cross_;
  bool selected_ = false;
  Callback callback_;
};

}  // namespace wf::engine
