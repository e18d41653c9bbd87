#include "engine/ui/edit_box.h"

#include <algorithm>
#include <cmath>

#include "engine/base/utf8.h"
#include "engine/director/director.h"
#include "engine/director/event_listener.h"
#include "engine/platform/window.h"
#include "engine/scene/label.h"
#include "engine/scene/scene_services.h"
#include "engine/ui/button.h"
#include "engine/ui/clip_scope.h"

namespace wf::engine {

namespace {

// Space between the box's edge and the text, in box units: enough to keep the text off a rounded
// border.
constexpr float kPadding = 14;
constexpr const char* kCaret = "|";

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Typed text as the box keeps it: line breaks as "\n" (none in single-line mode), no other
// control characters, no invalid bytes.
std::string cleanInput(const std::string& utf8, bool lineBreaks) {
  std::string out;
  std::u32string points = utf8::decodeWellFormed(utf8);
  for (std::size_t i = 0; i < points.size(); ++i) {
    char32_t c = points[i];
    if (c == U'\r') {
      if (i + 1 < points.size() && points[i + 1] == U'\n') continue;
      c = U'\n';
    }
    if (c == U'\n') {
      if (lineBreaks) out += '\n';
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;
    appendUtf8(out, c);
  }
  return out;
}

// Draws its children cut at its own rectangle.
class TextArea : public Node {
 public:
  TextArea() { setAnchorPoint({0, 0}); }

  void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) override {
    if (!isVisible()) return;
    Affine world = parentWorld * nodeToParentTransform();
    ClipScope clip(ctx, world.applyToRect({{0, 0}, getContentSize()}));
    if (!clip.visible()) return;
    Node::visit(clip.context(), parentWorld, parentOpacity);
  }
};

}  // namespace

EditBox::EditBox() {
  textArea_ = addChild(std::make_unique<TextArea>(), 1);
  auto text = Label::createWithSystemFont("", "Arial", 20);
  text->setAnchorPoint({0, 1});
  textLabel_ = textArea_->addChild(std::move(text), 1);
  auto placeholder = Label::createWithSystemFont("", "Arial", 20);
  placeholder->setAnchorPoint({0, 1});
  placeholder->setTextColor({128, 128, 128, 255});
  placeholderLabel_ = textArea_->addChild(std::move(placeholder), 0);
  lineProbe_ = Label::createWithSystemFont(kCaret, "Arial", 20);
}

std::unique_ptr<EditBox> EditBox::create(const SceneServices* services, Size size,
                                         const std::string& background) {
  auto box = std::make_unique<EditBox>();
  box->setServices(services);
  box->background_ = widgetTexture(services, background);
  box->setContentSize(size);
  return box;
}

EditBox::~EditBox() {
  // The screen that is the delegate is already going away: only the focus is handed back.
  if (focusDirector_ && focusDirector_->getFocusedTextInput() == this)
    focusDirector_->setFocusedTextInput(nullptr);
}

void EditBox::setContentSize(Size s) {
  Widget::setContentSize(s);
  if (!textArea_) return;
  float width = std::fmax(1.0f, s.width - 2 * std::fmin(kPadding, s.width / 4));
  for (Label* l : {textLabel_, placeholderLabel_}) l->setDimensions({width, 0});
  layoutText();
}

void EditBox::layoutText() {
  Size s = getContentSize();
  // Asking for the sizes rasterises changed text through the services found above the labels;
  // the probe is no child, so it is given the box's.
  lineProbe_->setServices(findServices());
  float line = std::fmax(1.0f, lineProbe_->getContentSize().height);
  if (placeholderLabel_->isVisible())
    line = std::fmax(line, placeholderLabel_->getContentSize().height);
  // A box too low for the margin and one line gives up margin rather than the line.
  Vec2 pad{std::fmin(kPadding, s.width / 4), std::clamp((s.height - line) / 2, 0.0f, kPadding)};
  Size inner{std::fmax(1.0f, s.width - 2 * pad.x), std::fmax(1.0f, s.height - 2 * pad.y)};
  textArea_->setPosition(pad.x, pad.y);
  textArea_->setContentSize(inner);
  placeholderLabel_->setPosition(0, inner.height);
  // While editing, the view follows the caret at the end of the text, by whole lines so that
  // the first line in view starts at the top edge instead of being cut through.
  float over = textLabel_->getContentSize().height - inner.height;
  float offset = editing_ && over > 0 ? std::ceil(over / line - 1e-3f) * line : 0;
  textLabel_->setPosition(0, inner.height + offset);
}

Rect EditBox::getCaretLineRect() const {
  const_cast<EditBox*>(this)->layoutText();
  float line = lineProbe_->getContentSize().height;
  float bottom = textLabel_->getPosition().y - textLabel_->getContentSize().height;
  Vec2 area = textArea_->getPosition();
  return {{area.x, area.y + bottom}, {textArea_->getContentSize().width, line}};
}

void EditBox::setFontName(const std::string& name) {
  textLabel_->setSystemFontName(name);
  lineProbe_->setSystemFontName(name);
}

void EditBox::setFontSize(float size) {
  textLabel_->setSystemFontSize(size);
  lineProbe_->setSystemFontSize(size);
}

void EditBox::setFontColor(Color color) {
  textLabel_->setTextColor(color);
}

void EditBox::setPlaceHolder(const std::string& text) {
  placeholder_ = text;
  refresh();
}

void EditBox::setPlaceholderFontName(const std::string& name) {
  placeholderLabel_->setSystemFontName(name);
}

void EditBox::setPlaceholderFontSize(float size) {
  placeholderLabel_->setSystemFontSize(size);
}

void EditBox::setPlaceholderFontColor(Color color) {
  placeholderLabel_->setTextColor(color);
}

void EditBox::setMaxLength(int characters) {
  maxLength_ = characters;
}

void EditBox::setText(const std::string& text) {
  text_ = cleanInput(text, mode_ == EditBoxInputMode::Any);
  if (maxLength_ > 0) text_ = utf8::truncate(text_, static_cast<std::size_t>(maxLength_));
  refresh();
}

void EditBox::setEnabled(bool enabled) {
  if (!enabled) leaveFocus(true);
  Widget::setEnabled(enabled);
}

void EditBox::refresh() {
  bool empty = text_.empty() && composition_.empty();
  placeholderLabel_->setString(placeholder_);
  placeholderLabel_->setVisible(empty);
  textLabel_->setString(text_ + composition_ + (editing_ ? kCaret : ""));
}

void EditBox::textChanged() {
  refresh();
  if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

bool EditBox::touchBegan(Touch* touch) {
  bool claimed = Widget::touchBegan(touch);
  // A touch elsewhere ends the editing, and goes on to whatever it is for.
  if (!claimed && editing_) endEditing();
  return claimed;
}

void EditBox::releaseUpEvent() {
  Widget::releaseUpEvent();
  beginEditing();
}

void EditBox::beginEditing() {
  if (editing_ || !isEnabled()) return;
  const SceneServices* services = findServices();
  if (services && services->director && services->window) {
    focusDirector_ = services->director;
    focusWindow_ = services->window;
    auto* other = dynamic_cast<EditBox*>(focusDirector_->getFocusedTextInput());
    if (other && other != this) other->endEditing();
    focusDirector_->setFocusedTextInput(this);
    focusWindow_->setTextInput(true,
                               nodeToWorldTransform().applyToRect({{0, 0}, getContentSize()}));
  }
  editing_ = true;
  refresh();
  if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
  leaveFocus(true);
}

void EditBox::leaveFocus(bool tellDelegate) {
  if (!editing_) return;
  editing_ = false;
  composition_.clear();
  if (focusDirector_ && focusDirector_->getFocusedTextInput() == this) {
    focusDirector_->setFocusedTextInput(nullptr);
    if (focusWindow_) focusWindow_->setTextInput(false, {});
  }
  focusDirector_ = nullptr;
  focusWindow_ = nullptr;
  refresh();
  if (tellDelegate && delegate_) delegate_->editBoxReturn(this);
}

void EditBox::onExit() {
  // Leaving the scene ends the editing without calling back into a screen that is going away.
  leaveFocus(false);
  Widget::onExit();
}

void EditBox::insertText(const std::string& utf8) {
  if (!editing_) return;
  std::string piece = cleanInput(utf8, mode_ == EditBoxInputMode::Any);
  composition_.clear();
  if (maxLength_ > 0) {
    std::size_t have = utf8::length(text_);
    std::size_t room = have >= static_cast<std::size_t>(maxLength_)
                           ? 0
                           : static_cast<std::size_t>(maxLength_) - have;
    piece = utf8::truncate(piece, room);
  }
  if (piece.empty()) {
    refresh();
    return;
  }
  text_ += piece;
  textChanged();
}

void EditBox::deleteBackward() {
  // While the IME composes, Backspace edits the composition, not the text.
  if (!editing_ || !composition_.empty() || text_.empty()) return;
  utf8::removeLast(text_);
  textChanged();
}

void EditBox::submit() {
  if (!editing_) return;
  if (mode_ == EditBoxInputMode::Any) {
    insertText("\n");
  } else {
    endEditing();
  }
}

void EditBox::setComposition(const std::string& utf8) {
  if (!editing_) return;
  composition_ = cleanInput(utf8, false);
  refresh();
}

void EditBox::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (!background_) return;
  Color c = getColor();
  c.a = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
  drawNineSlice(ctx, world, background_.get(), getContentSize(), {}, c);
}

void EditBox::visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) {
  if (!isVisible()) return;
  if (ctx.text) {
    textLabel_->updateTexture(*ctx.text);
    lineProbe_->updateTexture(*ctx.text);
  }
  layoutText();
  Affine world = parentWorld * nodeToParentTransform();
  // Nothing of the box draws past its edge.
  ClipScope clip(ctx, world.applyToRect({{0, 0}, getContentSize()}));
  if (!clip.visible()) return;
  Widget::visit(clip.context(), parentWorld, parentOpacity);
}

}  // namespace wf::engine
