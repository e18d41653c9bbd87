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
  // Raised with it by a change of anything but what a modal dialog draws over its shade: the
  // picture of the screen beneath the shade is then drawn again.
  void raiseBeneath() { beneath_ = true; }
  void lowerBeneath() { beneath_ = false; }
  bool isBeneathRaised() const { return beneath_; }

 private:
  // Nothing has been drawn yet.
  bool raised_ = true;
  bool beneath_ = true;
};

}  // namespace wf::engine
