#include "engine/director/director.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/automation/trace.h"
#include "engine/director/transition.h"
#include "engine/platform/renderer.h"

namespace wf::engine {

namespace {

// The last modal shade in drawing order that shows (every node above it visible).
void findShade(Node& node, Node*& found) {
  if (!node.isVisible()) return;
  const auto& children = node.getChildren();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    findShade(*children[i], found);
  if (node.isModalShade()) found = &node;
  for (; i < children.size(); ++i) findShade(*children[i], found);
}

void assignRole(Node& node, Node::ModalRole role) {
  node.setModalRole(role);
  for (const auto& child : node.getChildren()) assignRole(*child, role);
}

bool holds(const Node& node, const Node* shade) {
  for (const Node* n = shade ? shade->getParent() : nullptr; n != nullptr; n = n->getParent()) {
    if (n == &node) return true;
  }
  return false;
}

// In drawing order: what comes before the shade lies beneath it, what comes after stands above.
void assignRoles(Node& node, const Node* shade, bool& passed) {
  if (&node == shade) {
    assignRole(node, Node::ModalRole::Shade);
    passed = true;
    return;
  }
  if (!holds(node, shade)) {
    assignRole(node, passed ? Node::ModalRole::Above : Node::ModalRole::Beneath);
    return;
  }
  node.setModalRole(Node::ModalRole::Holder);
  for (const auto& child : node.getChildren()) assignRoles(*child, shade, passed);
}

}  // namespace

// The renderer, rasterizer and trace are not owned and must outlive the director; a null trace
// turns tracing off.
Director::Director(Renderer& renderer, Size winSize, TextRasterizer* text, Trace* trace)
    : renderer_(renderer), winSize_(winSize), text_(text), trace_(trace) {}

Director::~Director() {
  if (running_) {
    running_->onExit();
    // Destroyed here by hand: the pool, clock and redraw flag the scene points to are declared
    // after running_, so they would otherwise be gone before it.
    running_.reset();
  }
  pool_.releaseAll();
}

bool Director::isInTransition() const {
  return running_ && running_->isTransition();
}

// Called when a switch is complete, so during a transition the running name is still that of the
// leaving scene.
void Director::announce(Scene* scene) {
  runningName_ = scene ? scene->getName() : std::string();
  if (trace_) trace_->record("scene", {{"name", runningName_}});
}

void Director::setRunning(std::unique_ptr<Scene> scene) {
  redraw_.raise();
  dispatcher_.cancelTouches();
  if (running_) {
    if (running_->isRunning()) running_->onExit();
    pool_.add(std::move(running_));
  }
  running_ = std::move(scene);
  beneath_.reset();
  beneathShade_ = nullptr;
  hadShade_ = false;
  if (running_) {
    adopt(running_.get());
    if (!running_->isRunning()) running_->onEnter();
  }
}

Node* Director::placeModalShade() {
  if (!running_ || isInTransition()) return nullptr;
  Node* shade = nullptr;
  findShade(*running_, shade);
  if (shade == nullptr) {
    if (hadShade_) assignRole(*running_, Node::ModalRole::None);
    hadShade_ = false;
    return nullptr;
  }
  hadShade_ = true;
  bool passed = false;
  assignRoles(*running_, shade, passed);
  return shade;
}

void Director::drawUnderShade(DrawContext& ctx, Node* shade) {
  const int w = std::max(1, static_cast<int>(std::lround(winSize_.width)));
  const int h = std::max(1, static_cast<int>(std::lround(winSize_.height)));
  if (!beneath_ || beneath_->width() != w || beneath_->height() != h) {
    beneath_ = renderer_.createTarget(w, h);
    redraw_.raiseBeneath();
  }
  if (!beneath_) {
    running_->visit(ctx, Affine{}, 1);
    return;
  }
  if (redraw_.isBeneathRaised() || beneathShade_ != shade) {
    // Lowered first: a node beneath that changes while it is drawn has it drawn again.
    redraw_.lowerBeneath();
    beneathShade_ = shade;
    renderer_.setTarget(beneath_.get());
    renderer_.clear(kBlack);
    ctx.part = DrawContext::Part::Beneath;
    running_->visit(ctx, Affine{}, 1);
    renderer_.setTarget(nullptr);
    renderer_.clear(kBlack);
  }
  Vertex corners[4] = {{{0, 0}, kWhite, {0, 1}},
                       {{winSize_.width, 0}, kWhite, {1, 1}},
                       {{winSize_.width, winSize_.height}, kWhite, {1, 0}},
                       {{0, winSize_.height}, kWhite, {0, 0}}};
  renderer_.drawQuad(corners, beneath_.get());
  ctx.part = DrawContext::Part::Above;
  running_->visit(ctx, Affine{}, 1);
}

void Director::adopt(Scene* scene) {
  if (scene == nullptr) return;
  scene->setReleasePool(&pool_);
  scene->setStepClock(&clock_);
  scene->setRedrawFlag(&redraw_);
  // The pointer is handed over as it is now: a later setSceneServices reaches only scenes adopted
  // after it.
  scene->setServices(services_);
}

void Director::creditRestOfStep() {
  double ahead = clock_.ahead();
  if (ahead <= 0 || !running_) return;
  // The new scene stands at the end of this credit, like anything else the step reaches.
  StepClock::Standing atEnd(&clock_, 0);
  if (isInTransition()) {
    auto* transition = static_cast<TransitionScene*>(running_.get());
    transition->advance(static_cast<float>(ahead));
    // advance ticks the incoming scene, whose call-back may have replaced this transition;
    // finishing again would then treat another scene as this one.
    if (running_.get() == transition && transition->isFinished()) finishTransition();
  } else {
    running_->tick(static_cast<float>(ahead));
  }
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
  if (ended_ || !scene) return;
  setRunning(std::move(scene));
  announce(running_.get());
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
  if (ended_ || !scene) return;
  // A switch asked for during a switch starts from the scene that was coming in.
  if (isInTransition()) finishTransition();
  if (!scene->isTransition()) {
    if (trace_)
      trace_->record("replace",
                     {{"name", scene->getName()}, {"transition", "none"}, {"duration", 0}});
    setRunning(std::move(scene));
    announce(running_.get());
    creditRestOfStep();
    return;
  }
  auto* transition = static_cast<TransitionScene*>(scene.get());
  Scene* in = transition->getInScene();
  if (trace_) {
    std::string orientation = transition->orientationName();
    std::string name = in ? in->getName() : std::string();
    if (orientation.empty()) {
      trace_->record("replace", {{"name", name},
                                 {"transition", transition->kindName()},
                                 {"duration", transition->getDuration()}});
    } else {
      trace_->record("replace", {{"name", name},
                                 {"transition", transition->kindName()},
                                 {"duration", transition->getDuration()},
                                 {"orientation", orientation}});
    }
  }
  // Must come before the transition's onEnter, which enters the incoming scene and points its
  // redraw flag at the transition's own; adopting it later would undo that.
  adopt(in);
  dispatcher_.cancelTouches();
  if (running_) {
    transition->setOutScene(std::move(running_));
    adopt(transition->getOutScene());
  }
  running_ = std::move(scene);
  adopt(running_.get());
  running_->onEnter();
  redraw_.raise();
  // A switch with no time to run, such as one of zero duration, can end here without a single
  // step.
  if (transition->isFinished()) {
    finishTransition();
  } else {
    creditRestOfStep();
  }
}

void Director::finishTransition() {
  redraw_.raise();
  auto* transition = static_cast<TransitionScene*>(running_.get());
  std::unique_ptr<Scene> in = transition->takeInScene();
  transition->onExit();
  pool_.add(std::move(running_));
  running_ = std::move(in);
  beneath_.reset();
  beneathShade_ = nullptr;
  hadShade_ = true;
  if (running_) {
    adopt(running_.get());
    if (!running_->isRunning()) running_->onEnter();
  }
  announce(running_.get());
}

void Director::end() {
  if (ended_) return;
  // Set before onExit, so a scene switch asked for by the leaving scene is refused.
  ended_ = true;
  redraw_.raise();
  // The leaving scene may still write (what it counted); "end" stays the trace's last line.
  if (running_) {
    if (running_->isRunning()) running_->onExit();
    pool_.add(std::move(running_));
  }
  if (trace_) trace_->record("end");
  focused_ = nullptr;
}

void Director::handleInput(const InputEvent& event) {
  // Neither scene takes input while a switch runs: typed text would land in a leaving screen.
  if (ended_) return;
  // Input may change anything on screen; a frame more than needed costs little.
  redraw_.raise();
  sinceInput_ = 0;
  if (settled_) {
    settled_ = false;
    if (running_) running_->wakeForeverActions();
  }
  if (isInTransition()) return;
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::TextInput:
      if (focused_) focused_->insertText(event.text);
      return;
    case Kind::TextEditing:
      if (focused_) focused_->setComposition(event.text);
      return;
    case Kind::KeyReleased:
      if (focused_ && event.key == KeyCode::Backspace) focused_->deleteBackward();
      if (focused_ && event.key == KeyCode::Return) focused_->submit();
      break;
    default:
      break;
  }
  dispatcher_.dispatch(event, running_.get());
}

void Director::setWinSize(Size size) {
  if (size.width <= 0 || size.height <= 0 || size == winSize_) return;
  // Stored before the scene is told, so a layout that asks for the window size gets the new one.
  winSize_ = size;
  if (trace_) trace_->record("window", {{"width", size.width}, {"height", size.height}});
  if (running_) running_->onWindowResized(size);
  markChanged();
}

void Director::markChanged() {
  redraw_.raise();
  redraw_.raiseBeneath();
  if (isInTransition()) static_cast<TransitionScene*>(running_.get())->invalidateCaptures();
}

double Director::secondsUntilWork() const {
  if (ended_ || !running_) return std::numeric_limits<double>::infinity();
  if (isInTransition()) return 0;
  return running_->secondsUntilWork();
}

void Director::update(float dt) {
  if (ended_ || !running_) return;
  clock_.beginStep();
  if (isInTransition()) {
    // Each step of a switch draws the two scenes differently.
    redraw_.raise();
    auto* transition = static_cast<TransitionScene*>(running_.get());
    transition->advance(dt);
    // A call-back of the new scene may have switched again: that switch is not this one.
    if (running_.get() == transition && transition->isFinished()) finishTransition();
  } else {
    // What a dialog's shade covers stands still from this step on.
    placeModalShade();
    running_->tick(dt);
  }
  clock_.endStep();
  sinceInput_ += dt;
  // Every step once settled: a forever action a call-back starts later rests at once too.
  if (sinceInput_ >= kSettleSeconds && running_ && !isInTransition()) {
    running_->settleForeverActions();
    settled_ = true;
  }
}

void Director::drawScene() {
  renderer_.setTarget(nullptr);
  renderer_.setClip(std::nullopt);
  renderer_.clear(kBlack);
  if (running_) {
    DrawContext ctx{renderer_, text_, {{0, 0}, winSize_}};
    ctx.labelsThroughTextures = labelsThroughTextures_;
    if (isInTransition()) {
      static_cast<TransitionScene*>(running_.get())->drawTransition(ctx, winSize_);
    } else if (Node* shade = placeModalShade()) {
      drawUnderShade(ctx, shade);
    } else {
      beneath_.reset();
      running_->visit(ctx, Affine{}, 1);
    }
  }
  ++drawnFrames_;
  // Lowered after drawing: what drawing itself settles (a label measuring its new text) is in
  // this frame already.
  redraw_.lower();
}

void Director::present() {
  renderer_.present();
}

}  // namespace wf::engine
