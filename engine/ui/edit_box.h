#pragma once

#include <memory>
#include <string>

#include "engine/director/text_input_target.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/widget.h"

namespace wf::engine {

class Director;
class EditBox;
class Label;
class Window;
class Texture;

// What a screen hears from its edit box, in this order: editing began (the box took the focus),
// the text changed (after each typed piece, deletion or line break; not after setText), and
// return (the editing ended: Return in single-line mode, or the focus left the box).
class EditBoxDelegate {
 public:
  virtual ~EditBoxDelegate() = default;
  virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
  virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
  virtual void editBoxReturn(EditBox* box) = 0;
};

// Any: free text with line breaks (Return inserts one). SingleLine: Return ends the editing.
enum class EditBoxInputMode { Any, SingleLine };

// A text field over a nine-sliced background picture. A tap focuses it: typed text (SDL text
// input in a window, with the IME composition shown until committed; the `type` script command
// headless) goes to it through the director, a caret marks the end, and the text wraps inside
// the box. The maximum length counts characters, so a Chinese character counts one.
class EditBox : public Widget, public TextInputTarget {
 public:
  // The box keeps the services: its text is measured for the layout before it joins a scene.
  static std::unique_ptr<EditBox> create(const SceneServices* services, Size size,
                                         const std::string& background);
  EditBox();
  ~EditBox() override;

  void setFontName(const std::string& name);
  void setFontSize(float size);
  void setFontColor(Color color);
  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceholderFontName(const std::string& name);
  void setPlaceholderFontSize(float size);
  void setPlaceholderFontColor(Color color);
  // 0 or less: no limit.
  void setMaxLength(int characters);
  int getMaxLength() const { return maxLength_; }
  void setInputMode(EditBoxInputMode mode) { mode_ = mode; }
  EditBoxInputMode getInputMode() const { return mode_; }
  void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }

  // Replaces the text (cut to the maximum length); the delegate is not told.
  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  const std::string& getComposition() const { return composition_; }

  // The text's last line (the caret's while editing), in box units, after the text has scrolled.
  Rect getCaretLineRect() const;

  // A disabled box ignores touches and gives up the focus.
  void setEnabled(bool enabled) override;
  void setContentSize(Size s) override;

  // Takes the focus (as a tap does) and lets it go again.
  void beginEditing();
  void endEditing();
  bool isEditing() const { return editing_; }

  void insertText(const std::string& utf8) override;
  void deleteBackward() override;
  void submit() override;
  void setComposition(const std::string& utf8) override;

  void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) override;
  void onExit() override;

 protected:
  void releaseUpEvent() override;
  bool touchBegan(Touch* touch) override;
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  void refresh();
  // Places the text inside the margin and, while editing, scrolls it so that its last line, the
  // caret's, is in view.
  void layoutText();
  void leaveFocus(bool tellDelegate);
  void textChanged();

  std::shared_ptr<Texture> background_;
  // Holds the labels and cuts them at the inner margin.
  Node* textArea_ = nullptr;
  // One line in the text's font: its height is the scrolling step.
  std::unique_ptr<Label> lineProbe_;
  Label* textLabel_ = nullptr;
  Label* placeholderLabel_ = nullptr;
  std::string text_;
  std::string composition_;
  std::string placeholder_;
  int maxLength_ = 0;
  EditBoxInputMode mode_ = EditBoxInputMode::Any;
  EditBoxDelegate* delegate_ = nullptr;
  bool editing_ = false;
  // Where the focus was taken, kept so that giving it back never looks the engine up while the
  // engine is being torn down.
  Director* focusDirector_ = nullptr;
  Window* focusWindow_ = nullptr;
};

}  // namespace wf::engine
