#pragma once

namespace wf::engine {

// Whether what a scene shows has changed since it was last drawn. The director owns one and
// hands it to the scenes it runs; their nodes raise it when a property that affects drawing
// changes, and drawing lowers it.
class RedrawFlag {
 public:
  void raise() { raised_ = true; }
  void lower() { raised_ = false; }
  bool isRaised() const { return raised_; }

 private:
  // Nothing has been drawn yet.
  bool raised_ = true;
};

}  // namespace wf::engine
