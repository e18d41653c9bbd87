#pragma once

#include <array>
#include <functional>
#include <random>
#include <string>

#include "content/parent_gate.h"
#include "engine/base/geometry.h"
#include "engine/platform/input_event.h"

namespace wf::engine {
class Engine;
class Label;
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

class Placement;

// The parent gate as a modal dialog: a shade, a panel, the product to work out, the typed
// digits and a ten-key pad, a close button, over everything else; while it is up it takes
// every touch. Its nodes and pictures are made when it first opens: most visits never open it.
// The lock (tries left, lock periods, recent wrong answers) is the stored "parentGateLock",
// read at each opening and written after each answer, so every screen's gate and every run
// share it; its times are the wall clock that --now sets.
// Trace: "gate-ask" {a, b} for each question, "gate-message" {text} for each message shown,
// "gate" {passed} when it closes.
class ParentGateDialog {
 public:
  static constexpr int kZOrder = 8;
  static constexpr std::size_t kMaxDigits = 4;
  // A message left on the screen by a closed gate stays this long.
  static constexpr float kMessageSeconds = 2.5f;

  // The layer must outlive the dialog's use.
  void build(engine::Engine& engine, engine::Node& layer, const Placement& placement);
  // The random sequence each opening's questions are seeded from (the screen's); the seed is 0
  // without one.
  void drawSeedsFrom(std::mt19937& random) { random_ = &random; }
  bool isBuilt() const { return shade_ != nullptr; }

  // Opens with a new question; while locked "ef_wrong.mp3" plays, the wait is shown
  // ("请 N 分钟后再试") and it stays closed.
  bool open();
  // Closes without a try (the back key, the close button).
  void close();
  bool isShown() const { return shown_; }
  // The back key while the gate is up closes it, and nothing else happens: true then.
  bool closeOnBack(engine::KeyCode key);
  const std::string& typed() const { return typed_; }
  const ParentGate& gate() const { return gate_; }

  // Called once the right answer is given, after the dialog has closed.
  std::function<void()> onPassed;
  // The click of a key; the screen's own click when set (the deletion form's follows its sound
  // switch), else the usual one.
  std::function<void()> onClick;

  // The pad's keys in order: 1-9, 删除, 0, 确定.
  enum class Key { Digit, Delete, Ok, Close, None };
  struct Hit {
    Key key = Key::None;
    char digit = 0;
  };
  Hit keyAt(engine::Vec2 point) const;

 private:
  bool onTouch(engine::Vec2 point);
  void press(const Hit& hit);
  void ask();
  void finish(bool passed);
  // The message at (50 %, 71 %): inside the panel while asking, else alone on its plate for
  // kMessageSeconds.
  void say(const std::string& text);
  void storeLock();
  void setVisible(bool visible);
  void showTyped();
  void makeNodes();
  void click();

  engine::Engine* engine_ = nullptr;
  engine::Node* layer_ = nullptr;
  engine::Size window_;
  std::mt19937* random_ = nullptr;
  ParentGate gate_{0};
  bool shown_ = false;
  std::string typed_;
  engine::Sprite* shade_ = nullptr;
  engine::Sprite* panel_ = nullptr;
  engine::Sprite* input_ = nullptr;
  engine::Sprite* closeBtn_ = nullptr;
  engine::Label* question_ = nullptr;
  engine::Label* digits_ = nullptr;
  engine::Label* message_ = nullptr;
  engine::Sprite* messagePlate_ = nullptr;
  std::array<engine::Sprite*, 12> keys_{};
  std::array<engine::Label*, 12> keyLabels_{};
};

}  // namespace wf
