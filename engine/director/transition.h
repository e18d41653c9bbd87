#pragma once

#include <memory>
#include <string>

#include "engine/scene/redraw_flag.h"
#include "engine/scene/scene.h"

namespace wf::engine {

class Texture;

enum class TransitionKind { Fade, FlipX, FlipAngular, PageTurn };
enum class TransitionOrientation { LeftOver, RightOver, UpOver, DownOver };

// A switch from the running scene to a new one, drawn over `duration` seconds. Each scene is
// drawn once into an offscreen target, again only when it may have changed, and every frame
// combines the two pictures; neither scene receives input meanwhile. The new scene's actions
// and ticks run during the switch, the old scene stands still.
class TransitionScene : public Scene {
 public:
  TransitionScene(TransitionKind kind, float duration, std::unique_ptr<Scene> inScene);
  ~TransitionScene() override;

  bool isTransition() const override { return true; }
  TransitionKind getKind() const { return kind_; }
  // The trace's name of the kind: fade, flip-x, flip-angular or page-turn.
  std::string kindName() const;
  // Empty when the kind has no orientation.
  virtual std::string orientationName() const { return {}; }
  float getDuration() const { return duration_; }
  float getProgress() const;
  bool isFinished() const { return elapsed_ >= duration_; }

  Scene* getInScene() const { return inScene_.get(); }
  std::unique_ptr<Scene> takeInScene() { return std::move(inScene_); }
  void setOutScene(std::unique_ptr<Scene> out) { outScene_ = std::move(out); }
  Scene* getOutScene() const { return outScene_.get(); }

  void onEnter() override;
  void onExit() override;
  // Ticks the new scene and moves the switch on.
  void advance(float dt);
  // Something outside the steps (a finished task, a window event) may have changed either
  // scene: both are drawn again at the next frame.
  void invalidateCaptures();
  void drawTransition(DrawContext& ctx, Size winSize);

 protected:
  // Combines the two pictures at progress t (0..1); both cover the whole window. Pieces are
  // plain rectangle copies and flat fills where the look allows, which the software renderer
  // does far cheaper than textured triangles (and which look the same in a window).
  virtual void composite(DrawContext& ctx, const Texture* out, const Texture* in, float t,
                         Size win) = 0;

 private:
  TransitionKind kind_;
  float duration_;
  double elapsed_ = 0;
  // What each scene's nodes raise while the switch runs (set on entering): a scene is drawn
  // into its target again only when its own flag is up. Declared before the scenes, which
  // may still reach them as they go.
  RedrawFlag outChanged_;
  RedrawFlag inChanged_;
  std::unique_ptr<Scene> inScene_;
  std::unique_ptr<Scene> outScene_;
  std::shared_ptr<Texture> outTarget_;
  std::shared_ptr<Texture> inTarget_;
};

// Through a colour (black by default): the old scene darkens, then the new one appears.
class TransitionFade : public TransitionScene {
 public:
  TransitionFade(float duration, std::unique_ptr<Scene> scene, Color color)
      : TransitionScene(TransitionKind::Fade, duration, std::move(scene)), color_(color) {}
  static std::unique_ptr<TransitionFade> create(float duration, std::unique_ptr<Scene> scene,
                                                Color color = kBlack) {
    return std::make_unique<TransitionFade>(duration, std::move(scene), color);
  }

 protected:
  void composite(DrawContext& ctx, const Texture* out, const Texture* in, float t,
                 Size win) override;

 private:
  Color color_;
};

// The old scene turns away about the vertical axis and the new one turns in.
class TransitionFlipX : public TransitionScene {
 public:
  TransitionFlipX(float duration, std::unique_ptr<Scene> scene, TransitionOrientation o,
                  TransitionKind kind = TransitionKind::FlipX)
      : TransitionScene(kind, duration, std::move(scene)), orientation_(o) {}
  static std::unique_ptr<TransitionFlipX> create(
      float duration, std::unique_ptr<Scene> scene,
      TransitionOrientation o = TransitionOrientation::RightOver) {
    return std::make_unique<TransitionFlipX>(duration, std::move(scene), o);
  }
  std::string orientationName() const override;

 protected:
  void composite(DrawContext& ctx, const Texture* out, const Texture* in, float t,
                 Size win) override;
  TransitionOrientation orientation_;
};

// As the flip, about a tilted axis.
class TransitionFlipAngular : public TransitionFlipX {
 public:
  TransitionFlipAngular(float duration, std::unique_ptr<Scene> scene, TransitionOrientation o)
      : TransitionFlipX(duration, std::move(scene), o, TransitionKind::FlipAngular) {}
  static std::unique_ptr<TransitionFlipAngular> create(
      float duration, std::unique_ptr<Scene> scene,
      TransitionOrientation o = TransitionOrientation::RightOver) {
    return std::make_unique<TransitionFlipAngular>(duration, std::move(scene), o);
  }
};

// A page sweep: forwards the old page lifts away from the right edge, backwards the new page
// is laid down from the left.
class TransitionPageTurn : public TransitionScene {
 public:
  TransitionPageTurn(float duration, std::unique_ptr<Scene> scene, bool backwards)
      : TransitionScene(TransitionKind::PageTurn, duration, std::move(scene)),
        backwards_(backwards) {}
  static std::unique_ptr<TransitionPageTurn> create(float duration, std::unique_ptr<Scene> scene,
                                                    bool backwards) {
    return std::make_unique<TransitionPageTurn>(duration, std::move(scene), backwards);
  }
  std::string orientationName() const override { return backwards_ ? "backward" : "forward"; }
  bool isBackwards() const { return backwards_; }

 protected:
  void composite(DrawContext& ctx, const Texture* out, const Texture* in, float t,
                 Size win) override;

 private:
  bool backwards_;
};

}  // namespace wf::engine
