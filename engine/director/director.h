#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/director/event_dispatcher.h"
#include "engine/director/scheduler.h"
#include "engine/director/text_input_target.h"
#include "engine/platform/input_event.h"
#include "engine/scene/redraw_flag.h"
#include "engine/scene/release_pool.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_services.h"
#include "engine/scene/step_clock.h"

namespace wf::engine {

class Renderer;
class Texture;
class TextRasterizer;
class Trace;
class TransitionScene;

// Runs exactly one scene at a time: switches scenes (plainly or through a transition), ticks
// the running scene's call-backs and actions, sends it input and draws it.
class Director {
 public:
  Director(Renderer& renderer, Size winSize, TextRasterizer* text, Trace* trace);
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  void runWithScene(std::unique_ptr<Scene> scene);
  // A TransitionScene switches over its duration; any other scene at once. The old scene is
  // released after the switch (at the end of the frame).
  void replaceScene(std::unique_ptr<Scene> scene);
  // The scene that runs (a transition while one is under way).
  Scene* getRunningScene() const { return running_.get(); }
  // The name of the scene that last became the running one after its switch.
  const std::string& getRunningSceneName() const { return runningName_; }
  bool isInTransition() const;

  void end();
  bool hasEnded() const { return ended_; }

  void startAnimation() { animating_ = true; }
  void stopAnimation() { animating_ = false; }
  bool isAnimating() const { return animating_; }
  // Kept in single precision, as the frame loop uses it (1/30 is 0.033333335).
  void setAnimationInterval(double seconds) { interval_ = static_cast<float>(seconds); }
  float getAnimationInterval() const { return interval_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  Size getWinSize() const { return winSize_; }
  // The window is now `size`: traced as "window", the running scene is told (Node::
  // onWindowResized) and the next frame draws.
  void setWinSize(Size size);
  Size getVisibleSize() const { return winSize_; }

  // What the nodes of every scene it runs find through their root (the engine's services).
  void setSceneServices(const SceneServices* services) { services_ = services; }
  const SceneServices* getSceneServices() const { return services_; }

  Scheduler& getScheduler() { return scheduler_; }
  EventDispatcher& getEventDispatcher() { return dispatcher_; }

  // Typed text and the editing keys go to the focused target; none is focused by default.
  void setFocusedTextInput(TextInputTarget* target) { focused_ = target; }
  TextInputTarget* getFocusedTextInput() const { return focused_; }

  // One input event: touches and keys to the running scene, text to the focused target.
  void handleInput(const InputEvent& event);
  // Ticks and actions of the running scene, and the progress of a transition. What input, the
  // main-thread queue or a screen's build start counts from the next update on.
  void update(float dt);
  // Draws the running scene (or the transition) to the output; does not present.
  void drawScene();
  void present();
  // Frames drawn so far (tests and benchmarks see what a screen at rest costs).
  std::uint64_t drawnFrames() const { return drawnFrames_; }
  // Releases the nodes and scenes removed during the frame.
  void releasePending() { pool_.releaseAll(); }

  // Whether a frame drawn now could differ from the last one drawn: since then an input event,
  // a scene switch, a step of a transition, a node of a running scene that changed what it
  // draws (Node::markDirty), or a change reported through markChanged (a finished task, a
  // window event). A tick, a call-back or an action that changes nothing leaves it down.
  // Drawing clears it.
  bool frameCanDiffer() const { return redraw_.isRaised(); }
  void markChanged();
  // Labels are drawn once into a texture of their drawn size and copied from it (on by
  // default); off, they are drawn through the triangles every frame, as the texture is made.
  void setLabelsThroughTextures(bool on) {
    labelsThroughTextures_ = on;
    redraw_.raise();
    redraw_.raiseBeneath();
  }
  // After this much app time without a touch or key, what runs for ever in the running scene
  // (a turning sun, pulsing buttons) comes to rest at its rest pose and the screen draws no
  // more frames; the next touch or key sets it going again before it is handled.
  static constexpr double kSettleSeconds = 20;
  double secondsWithoutInput() const { return sinceInput_; }
  // Seconds of app time before an update would have anything to do: 0 while an action, a
  // transition or an every-frame call-back runs; infinity when nothing is scheduled at all.
  double secondsUntilWork() const;

 private:
  void setRunning(std::unique_ptr<Scene> scene);
  void finishTransition();
  void announce(Scene* scene);
  // Gives a scene the release pool, the step clock and the services its nodes find through
  // their root.
  void adopt(Scene* scene);
  // A switch asked for by a call-back inside the step: the new scene gets the rest of it.
  void creditRestOfStep();
  // Finds the modal shade that shows in the running scene and gives every node its role to
  // it (Node::ModalRole); returns the shade, or null.
  Node* placeModalShade();
  // The running scene under a modal shade: what lies beneath it from the picture (drawn again
  // only when something there changed), what stands above it drawn as usual.
  void drawUnderShade(DrawContext& ctx, Node* shade);

  Renderer& renderer_;
  Size winSize_;
  TextRasterizer* text_;
  Trace* trace_;
  const SceneServices* services_ = nullptr;
  std::unique_ptr<Scene> running_;
  std::string runningName_;
  ReleasePool pool_;
  StepClock clock_;
  Scheduler scheduler_;
  EventDispatcher dispatcher_;
  TextInputTarget* focused_ = nullptr;
  float interval_ = 1.0f / 60;
  bool animating_ = true;
  bool displayStats_ = false;
  bool ended_ = false;
  bool labelsThroughTextures_ = true;
  std::uint64_t drawnFrames_ = 0;
  double sinceInput_ = 0;
  std::shared_ptr<Texture> beneath_;
  const Node* beneathShade_ = nullptr;
  bool hadShade_ = false;
  bool settled_ = false;
  RedrawFlag redraw_;
};

}  // namespace wf::engine
