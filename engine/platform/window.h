#pragma once

#include "engine/base/geometry.h"
#include "engine/platform/input_event.h"
#include "engine/platform/renderer.h"

namespace wf::engine {

// A drawing target with its input: an SDL window, or the headless offscreen surface whose
// input comes from scripts and tests.
class Window {
 public:
  virtual ~Window() = default;
  virtual Size size() const = 0;
  virtual Renderer& renderer() = 0;
  // Next pending event, if any.
  virtual bool pollEvent(InputEvent& event) = 0;
  // Text input (and the on-screen IME) on or off, with the caret's box in window pixels.
  virtual void setTextInput(bool on, const Rect& caretBox) = 0;
  // Queue an event as if the user had made it (scripts and tests drive the app this way).
  virtual void postEvent(const InputEvent& event) = 0;
  // Blocks until an event is pending, wake() is called, or `seconds` have passed (infinity:
  // no limit). Windows that are never idle (headless) return at once.
  virtual void waitForEvent(double /*seconds*/) {}
  // Ends a waitForEvent now or the next one; safe from any thread.
  virtual void wake() {}
  // True when an event (or a wake) waits to be taken: a loop the browser drives, which cannot
  // block in waitForEvent, looks here before it skips a frame.
  virtual bool hasPendingEvent() { return true; }
};

}  // namespace wf::engine
