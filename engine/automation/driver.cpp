#include "engine/automation/driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/engine.h"
#include "engine/platform/image.h"

namespace wf::engine {

namespace {
// Frames whose app time falls this close to the goal count as reaching it (float intervals).
constexpr double kTimeSlack = 1e-6;
}  // namespace

bool Driver::ended() const {
  return engine_.hasEnded();
}

void Driver::frame(double limit) {
  if (ended()) return;
  auto start = std::chrono::steady_clock::now();
  engine_.runFrame();
  // In a window app time is real time: frames keep their pace, as in the app's own loop.
  engine_.waitForNextFrame(start, limit);
}

void Driver::wait(double seconds) {
  double goal = engine_.appTime() + seconds;
  while (!ended() && engine_.appTime() < goal - kTimeSlack) frame(goal - engine_.appTime());
}

Vec2 Driver::toWindow(double xPercent, double yPercent) const {
  Size s = engine_.director().getWinSize();
  return {static_cast<float>(s.width * xPercent / 100.0),
          static_cast<float>(s.height * yPercent / 100.0)};
}

void Driver::post(InputEvent::Kind kind, Vec2 position) {
  InputEvent e;
  e.kind = kind;
  e.position = position;
  engine_.window().postEvent(e);
}

double Driver::stepLimit() const {
  return engine_.director().getAnimationInterval();
}

void Driver::tap(double xPercent, double yPercent) {
  Vec2 p = toWindow(xPercent, yPercent);
  post(InputEvent::Kind::TouchBegan, p);
  frame(stepLimit());
  post(InputEvent::Kind::TouchEnded, p);
  frame(stepLimit());
}

void Driver::drag(double x1, double y1, double x2, double y2, double seconds) {
  double interval = engine_.director().getAnimationInterval();
  int steps = std::max(1, static_cast<int>(std::lround(seconds / interval)));
  post(InputEvent::Kind::TouchBegan, toWindow(x1, y1));
  frame(stepLimit());
  for (int i = 1; i <= steps; ++i) {
    double f = static_cast<double>(i) / steps;
    post(InputEvent::Kind::TouchMoved, toWindow(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f));
    frame(stepLimit());
  }
  post(InputEvent::Kind::TouchEnded, toWindow(x2, y2));
  frame(stepLimit());
}

void Driver::key(KeyCode code) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyPressed;
  e.key = code;
  engine_.window().postEvent(e);
  e.kind = InputEvent::Kind::KeyReleased;
  engine_.window().postEvent(e);
  frame(stepLimit());
}

bool Driver::type(const std::string& utf8) {
  if (!engine_.director().getFocusedTextInput()) return false;
  InputEvent e;
  e.kind = InputEvent::Kind::TextInput;
  e.text = utf8;
  engine_.window().postEvent(e);
  frame(stepLimit());
  return true;
}

bool Driver::untilScene(const std::string& name, double seconds) {
  return until([&] { return expectScene(name); }, seconds);
}

bool Driver::until(const std::function<bool()>& done, double seconds) {
  double deadline = engine_.appTime() + seconds;
  while (!done()) {
    if (ended() || engine_.appTime() >= deadline - kTimeSlack) return false;
    // In a window app time is real time: a still screen is waited on no longer than the rest.
    frame(deadline - engine_.appTime());
  }
  return true;
}

bool Driver::expectScene(const std::string& name) const {
  return !engine_.director().isInTransition() && engine_.director().getRunningSceneName() == name;
}

bool Driver::screenshot(const std::string& path, std::string& error) {
  engine_.director().drawScene();
  std::optional<PixelImage> pixels = engine_.window().renderer().readPixels();
  // In a window this frame was drawn but not presented: the next one presents it.
  if (!engine_.isHeadless()) engine_.director().markChanged();
  if (!pixels) {
    error = "cannot read the frame";
    return false;
  }
  if (!writePng(*pixels, path)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void Driver::quit() {
  engine_.director().end();
}

}  // namespace wf::engine
