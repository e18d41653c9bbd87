// What a transition hands the renderer: each scene drawn once into its target (again only when
// it may have changed), and every frame a composite of the two pictures.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/action/interval_actions.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/sprite.h"
#include "support/fake_renderer.h"

namespace wf::engine {
namespace {

constexpr float kFrame = 1.0f / 30;

using Wrap = std::function<std::unique_ptr<Scene>(std::unique_ptr<Scene>)>;

struct Kind {
  const char* name;
  Wrap wrap;
  // Whether every piece of the composite is a plain rectangle copy or flat fill.
  bool rectanglesOnly;
};

const Kind kKinds[] = {
    {"fade", [](auto s) { return TransitionFade::create(1.0f, std::move(s)); }, true},
    {"flip-x",
     [](auto s) {
       return TransitionFlipX::create(1.0f, std::move(s), TransitionOrientation::RightOver);
     },
     true},
    {"flip-angular",
     [](auto s) {
       return TransitionFlipAngular::create(1.0f, std::move(s), TransitionOrientation::LeftOver);
     },
     false},
    {"page-turn forward",
     [](auto s) { return TransitionPageTurn::create(1.0f, std::move(s), false); }, true},
    {"page-turn backward",
     [](auto s) { return TransitionPageTurn::create(1.0f, std::move(s), true); }, true},
};

struct Stage {
  test::FakeRenderer renderer;
  Director director{renderer, {480, 800}, nullptr, nullptr};
  std::shared_ptr<Texture> outPicture = std::make_shared<test::FakeTexture>(64, 64, "out");
  std::shared_ptr<Texture> inPicture = std::make_shared<test::FakeTexture>(64, 64, "in");
  Sprite* inSprite = nullptr;

  explicit Stage(const Kind& kind) {
    director.runWithScene(sceneWith(outPicture, nullptr));
    director.drawScene();
    director.replaceScene(kind.wrap(sceneWith(inPicture, &inSprite)));
  }
  static std::unique_ptr<Scene> sceneWith(const std::shared_ptr<Texture>& picture, Sprite** out) {
    auto scene = Scene::create();
    auto sprite = Sprite::createWithTexture(picture);
    sprite->setPosition(100, 100);
    if (out) *out = sprite.get();
    scene->addChild(std::move(sprite));
    return scene;
  }
  // One frame as the engine runs it; what it drew, from the batches it added.
  struct Drawn {
    int outScene = 0;
    int inScene = 0;
    int toOutput = 0;
    int rectCopies = 0;
  };
  Drawn frame() {
    const std::size_t before = renderer.batches.size();
    const int copies = renderer.rectCopies;
    director.update(kFrame);
    director.drawScene();
    director.releasePending();
    Drawn d;
    for (std::size_t i = before; i < renderer.batches.size(); ++i) {
      const auto& b = renderer.batches[i];
      if (b.target == nullptr) ++d.toOutput;
      if (b.target != nullptr && b.texture == outPicture.get()) ++d.outScene;
      if (b.target != nullptr && b.texture == inPicture.get()) ++d.inScene;
    }
    d.rectCopies = renderer.rectCopies - copies;
    return d;
  }
};

TEST(TransitionCaptureTest, StillScenesAreDrawnOnceAndTheCompositeEveryFrame) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Stage s(kind);
    Stage::Drawn first = s.frame();
    EXPECT_EQ(first.outScene, 1);
    EXPECT_EQ(first.inScene, 1);
    int outScene = 0, inScene = 0, composited = 0;
    for (int i = 1; i < 29; ++i) {
      Stage::Drawn d = s.frame();
      outScene += d.outScene;
      inScene += d.inScene;
      composited += d.toOutput > 0 ? 1 : 0;
      // Only output draws are left once the scenes are captured: all of them rectangle pieces.
      if (kind.rectanglesOnly) {
        EXPECT_EQ(d.rectCopies, d.toOutput) << "frame " << i;
      }
    }
    // A flip seen edge-on, half way, has nothing to show.
    EXPECT_GE(composited, 27);
    EXPECT_EQ(outScene, 0);
    EXPECT_EQ(inScene, 0);
    EXPECT_EQ(s.renderer.targetsMade, 2);
    EXPECT_TRUE(s.director.isInTransition());
  }
}

TEST(TransitionCaptureTest, TheNewSceneIsDrawnAgainWhileItHasWorkAndBothAfterAChangeFromOutside) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Stage s(kind);
    s.frame();
    // A move of ten frames in the new scene: drawn again in each step it runs, then left be.
    s.inSprite->runAction(MoveBy::create(10 * kFrame, {30, 0}));
    int moving = 0;
    for (int i = 0; i < 10; ++i) moving += s.frame().inScene;
    EXPECT_GE(moving, 10);
    int still = 0;
    for (int i = 0; i < 5; ++i) still += s.frame().inScene;
    EXPECT_LE(still, 1) << "the step in which the move ended may draw once more";
    EXPECT_EQ(s.frame().inScene, 0);
    // A finished task or a window event may have touched either scene.
    s.director.markChanged();
    Stage::Drawn after = s.frame();
    EXPECT_EQ(after.outScene, 1);
    EXPECT_EQ(after.inScene, 1);
    Stage::Drawn next = s.frame();
    EXPECT_EQ(next.outScene, 0);
    EXPECT_EQ(next.inScene, 0);
  }
}

}  // namespace
}  // namespace wf::engine
