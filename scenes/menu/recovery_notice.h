#pragma once

#include <string>

#include "app/placement.h"

namespace wf {

namespace engine {
class Engine;
class Node;
class Sprite;
class Label;
}  // namespace engine

// Tells the parent, once, that the stored record was damaged and what of it was saved:
// "学习记录有损坏，已恢复 N 条" on a panel over the shelf, which pauses beneath it; a touch
// anywhere closes it. Traced "store-recovered" {rows} when it shows.
class RecoveryNotice {
 public:
  static constexpr int kZOrder = 9;

  static std::string text(long long rows);

  // Shows the notice on the layer (which must outlive it) for `rows` rows recovered.
  void show(engine::Engine& engine, engine::Node& layer, const Placement& placement,
            long long rows);
  bool isShown() const { return shade_ != nullptr && shown_; }
  void close();

 private:
  engine::Sprite* shade_ = nullptr;
  engine::Sprite* panel_ = nullptr;
  engine::Label* label_ = nullptr;
  bool shown_ = false;
};

}  // namespace wf
