#pragma once

#include <string>

namespace wf::engine {

// Something that takes typed text while it has the focus (an edit box). It tells the director
// when it takes and leaves the focus, and must leave it before it is destroyed.
class TextInputTarget {
 public:
  virtual ~TextInputTarget() = default;
  virtual void insertText(const std::string& utf8) = 0;
  virtual void deleteBackward() = 0;
  // The return key: usually ends the editing.
  virtual void submit() = 0;
  // IME composition not yet committed (empty when it ends); shown but not yet part of the text.
  virtual void setComposition(const std::string& /*utf8*/) {}
};

}  // namespace wf::engine
