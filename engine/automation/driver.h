#pragma once

#include <functional>
#include <limits>
#include <string>

#include "engine/base/geometry.h"
#include "engine/platform/input_event.h"

namespace wf::engine {

class Engine;

// Drives a running engine as a user would: frames of app time, touches at percentages of the
// window (origin bottom-left), keys and typed text. Scripts and tests both use it. In a window
// no command waits without a limit: a frame of a tap, drag, key or typed text waits at most one
// frame interval for something to happen, wait and untilScene at most their own time.
class Driver {
 public:
  explicit Driver(Engine& engine) : engine_(engine) {}

  // One frame; in a window it then waits until the next is due, at most `limit` seconds when
  // nothing can change meanwhile.
  void frame(double limit = std::numeric_limits<double>::infinity());
  // Runs frames until `seconds` of app time have passed (or the app ends).
  void wait(double seconds);
  // A touch begins at the point and ends there one frame later.
  void tap(double xPercent, double yPercent);
  void drag(double x1, double y1, double x2, double y2, double seconds);
  // The key is pressed and released.
  void key(KeyCode code);
  // False when no text input has the focus.
  [[nodiscard]] bool type(const std::string& utf8);
  // Runs until the running scene has the name; false after `seconds` of app time (in a window,
  // real time) without it.
  [[nodiscard]] bool untilScene(const std::string& name, double seconds);
  // Runs frames until `done` holds (checked before each); false after `seconds` of app time (in
  // a window, real time) without it, or when the app ends first.
  [[nodiscard]] bool until(const std::function<bool()>& done, double seconds);
  [[nodiscard]] bool expectScene(const std::string& name) const;
  // The frame as drawn now, written as PNG; false (message set) when it cannot be written.
  [[nodiscard]] bool screenshot(const std::string& path, std::string& error);
  void quit();

  Vec2 toWindow(double xPercent, double yPercent) const;
  bool ended() const;

 private:
  void post(InputEvent::Kind kind, Vec2 position);
  // The most a frame of an input command waits on a still screen: one frame interval.
  double stepLimit() const;
  Engine& engine_;
};

}  // namespace wf::engine
