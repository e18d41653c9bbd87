/*
 * Checks the scene tree: the transforms between node and world space, draw order, lookup,
 * lifetime, scheduling, and what sprites send to the renderer. A parent owns its children, and
 * addChild hands back a plain pointer for the test to use. Entering a scene makes its nodes run,
 * which decides whether scheduled calls fire and whether a removed child is released at once or
 * held in a pool. Sprite tests visit the tree with a fake renderer and inspect the batches it
 * recorded.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/release_pool.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "support/fake_renderer.h"

namespace wf::engine {
namespace {

// Leaves room for float rounding, as after a rotation through sine and cosine.
constexpr float kEps = 1e-3f;

void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.minX(), x, kEps);
  EXPECT_NEAR(r.minY(), y, kEps);
  EXPECT_NEAR(r.size.width, w, kEps);
  EXPECT_NEAR(r.size.height, h, kEps);
}

TEST(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
  struct Case {
    Vec2 anchor;
    float sx, sy, rotation;
    Rect expected;
  };
  // A 100 x 50 node at (200, 300).
  const Case cases[] = {
      {{0.5f, 0.5f}, 1, 1, 0, {{150, 275}, {100, 50}}},
      {{0, 0}, 1, 1, 0, {{200, 300}, {100, 50}}},
      {{1, 1}, 1, 1, 0, {{100, 250}, {100, 50}}},
      {{0.5f, 0.5f}, 2, 0.5f, 0, {{100, 287.5f}, {200, 25}}},
      {{0.5f, 0.5f}, 1, 1, 90, {{175, 250}, {50, 100}}},
      {{0.5f, 0.5f}, -1, 1, 0, {{150, 275}, {100, 50}}},
  };
  // Scaled by 2 and 0.5, the box is 200 x 25 and starts at 200 - 100 = 100, 300 - 12.5 = 287.5.
  // Turned by 90 degrees it is 50 x 100 and starts at 175, 250. A mirrored node still reports a
  // positive width.
  for (const Case& c : cases) {
    Node n;
    n.setContentSize({100, 50});
    n.setPosition(200, 300);
    n.setAnchorPoint(c.anchor);
    n.setScale(c.sx, c.sy);
    n.setRotation(c.rotation);
    // Names the failing row, since the checks themselves sit in expectRect and report that
    // function's lines.
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y << " scale "
                                    << c.sx << "," << c.sy << " rot " << c.rotation);
    expectRect(n.getBoundingBox(), c.expected.minX(), c.expected.minY(), c.expected.size.width,
               c.expected.size.height);
  }
}

TEST(NodeTest, RotationIsClockwise) {
  Node n;
  n.setAnchorPoint({0, 0});
  n.setRotation(90);
  // The local x axis points down the screen after a clockwise quarter turn.
  Vec2 p = n.convertToWorldSpace({10, 0});
  EXPECT_NEAR(p.x, 0, kEps);
  // World y grows upwards, so down the screen is negative.
  EXPECT_NEAR(p.y, -10, kEps);
}

TEST(NodeTest, NodeSpaceAndWorldSpaceAreInverse) {
  Node root;
  auto* parent = root.addChild(Node::create());
  parent->setPosition(100, 50);
  parent->setScale(2, 3);
  parent->setRotation(30);
  auto* child = parent->addChild(Node::create());
  child->setContentSize({40, 20});
  child->setPosition(10, -5);
  child->setRotation(-45);
  Vec2 world{123, 456};
  // Goes through both the child's and the parent's transforms in each direction. The uneven parent
  // scale with a rotation on each level would expose a wrong multiplication order.
  Vec2 back = child->convertToWorldSpace(child->convertToNodeSpace(world));
  EXPECT_NEAR(back.x, world.x, 1e-2);
  EXPECT_NEAR(back.y, world.y, 1e-2);
  // The child's anchor (its centre) lands on its position in the parent.
  Vec2 centre = child->convertToWorldSpace({20, 10});
  // {20, 10} is half of the child's 40 x 20 size, and {10, -5} is its position, so both
  // expressions name the same world point.
  Vec2 expected = parent->convertToWorldSpace({10, -5});
  EXPECT_NEAR(centre.x, expected.x, 1e-2);
  EXPECT_NEAR(centre.y, expected.y, 1e-2);
}

TEST(NodeTest, ZeroScaleDoesNotBreakConversion) {
  Node n;
  // A zero scale has no inverse; dividing by its zero determinant would give infinity or NaN.
  n.setScale(0);
  Vec2 p = n.convertToNodeSpace({5, 5});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(NodeTest, DrawOrderIsZOrderThenArrival) {
  Node root;
  std::vector<std::string> order;
  auto add = [&](const char* name, int z) {
    auto n = Node::create();
    n->setName(name);
    // The node moves into root, so the returned pointer is the only handle left to the caller.
    return root.addChild(std::move(n), z);
  };
  add("a0", 0);
  add("b-1", -1);
  add("c0", 0);
  add("d2", 2);
  Node* e = add("e1", 1);
  add("f-1", -1);
  // Changing the order after adding must sort again: "e1" goes from 1 to 3 and so passes "d2".
  e->setLocalZOrder(3);
  root.setName("root");
  root.forEachInDrawOrder([&](Node* n) { order.push_back(n->getName()); });
  // Children below zero come before their parent, the rest after it. Equal values keep the order
  // they were added in, as with "a0" and "c0".
  EXPECT_EQ(order, (std::vector<std::string>{"b-1", "f-1", "root", "a0", "c0", "d2", "e1"}));
}

TEST(NodeTest, ChildrenByTagAndName) {
  Node root;
  auto n = Node::create();
  n->setName("x");
  // The arguments after the node are its z order, 0, and its tag, 7.
  root.addChild(std::move(n), 0, 7);
  ASSERT_NE(root.getChildByTag(7), nullptr);
  EXPECT_EQ(root.getChildByTag(7)->getName(), "x");
  EXPECT_EQ(root.getChildByName("x"), root.getChildByTag(7));
  EXPECT_EQ(root.getChildByTag(8), nullptr);
}

// Adds one to an outside counter when destroyed, so a test can see the moment of release. The
// counter must outlive the node.
struct Tracked : Node {
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }
  int* deaths_;
};

TEST(NodeTest, RemovalFromARunningSceneIsReleasedAtTheEndOfTheFrame) {
  // Declared before the scene, so it is destroyed after the scene that points to it.
  ReleasePool pool;
  Scene scene;
  scene.setReleasePool(&pool);
  scene.onEnter();
  int deaths = 0;
  Node* child = scene.addChild(std::make_unique<Tracked>(&deaths));
  EXPECT_TRUE(child->isRunning());
  child->removeFromParent();
  EXPECT_EQ(scene.getChildrenCount(), 0u);
  // The pool now holds the child, so the pointer can still be used below. It dangles once
  // releaseAll has run.
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(child->isRunning());
  pool.releaseAll();
  EXPECT_EQ(deaths, 1);
}

TEST(NodeTest, RemovalOutsideAnySceneReleasesAtOnce) {
  Node root;
  int deaths = 0;
  Node* child = root.addChild(std::make_unique<Tracked>(&deaths));
  // No scene is running and there is no pool, so the child is destroyed inside this call and the
  // pointer must not be used afterwards.
  root.removeChild(child);
  EXPECT_EQ(deaths, 1);
}

TEST(NodeTest, ScheduledCallsOnlyRunWhileInTheRunningTree) {
  Scene scene;
  int calls = 0;
  Node* n = scene.addChild(Node::create());
  n->schedule([&](float) { ++calls; }, 0, "tick");
  // The scene has not been entered yet, so this tick must not reach the callback.
  scene.tick(0.1f);
  EXPECT_EQ(calls, 0);
  scene.onEnter();
  scene.tick(0.1f);
  EXPECT_EQ(calls, 1);
  // Pausing the node alone is enough; the scene itself keeps ticking.
  n->pause();
  scene.tick(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST(SpriteTest, MissingTextureHasNoSizeAndDrawsNothing) {
  auto sprite = Sprite::createWithTexture(nullptr);
  EXPECT_EQ(sprite->getContentSize(), (Size{0, 0}));
  test::FakeRenderer renderer;
  DrawContext ctx{renderer, nullptr, {{0, 0}, {480, 800}}};
  sprite->visit(ctx, Affine{}, 1);
  EXPECT_TRUE(renderer.batches.empty());
}

TEST(SpriteTest, DrawsTwoTrianglesOverItsBox) {
  auto texture = std::make_shared<test::FakeTexture>(40, 20);
  auto sprite = Sprite::createWithTexture(texture);
  sprite->setPosition(100, 100);
  sprite->setScale(2);
  test::FakeRenderer renderer;
  DrawContext ctx{renderer, nullptr, {{0, 0}, {480, 800}}};
  sprite->visit(ctx, Affine{}, 1);
  ASSERT_EQ(renderer.batches.size(), 1u);
  const auto& v = renderer.batches[0].vertices;
  // Two triangles of three vertices each, with no shared corners.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(renderer.batches[0].texture, texture.get());
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const Vertex& x : v) {
    minX = std::min(minX, x.position.x);
    maxX = std::max(maxX, x.position.x);
    minY = std::min(minY, x.position.y);
    maxY = std::max(maxY, x.position.y);
  }
  // The 40 x 20 texture doubled is 80 x 40, centred on (100, 100): 60..140 across and 80..120 up.
  EXPECT_NEAR(minX, 60, kEps);
  EXPECT_NEAR(maxX, 140, kEps);
  EXPECT_NEAR(minY, 80, kEps);
  EXPECT_NEAR(maxY, 120, kEps);
  // The top of the picture (v = 0) is drawn at the top of the box.
  for (const Vertex& x : v) EXPECT_NEAR(x.texCoord.y, x.position.y > 100 ? 0 : 1, kEps);
}

TEST(SpriteTest, OnlyUnrotatedSpritesAreRectangleCopies) {
  auto texture = std::make_shared<test::FakeTexture>(40, 20);
  struct Case {
    const char* what;
    float scaleX, scaleY, rotation;
    bool copy;
  };
  // Scaling and mirroring keep the edges parallel to the axes, so a rectangle copy still fits.
  // Rotation does not.
  const Case cases[] = {
      {"plain", 1, 1, 0, true},
      {"scaled to the window", 1.5f, 2.25f, 0, true},
      {"mirrored", -1, 1, 0, true},
      {"rotated", 1, 1, 30, false},
      {"scaled and rotated", 2, 2, 45, false},
  };
  for (const Case& c : cases) {
    auto sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(200, 300);
    sprite->setScaleX(c.scaleX);
    sprite->setScaleY(c.scaleY);
    sprite->setRotation(c.rotation);
    // A new renderer for each row starts the copy count and the batches from nothing.
    test::FakeRenderer renderer;
    DrawContext ctx{renderer, nullptr, {{0, 0}, {480, 800}}};
    sprite->visit(ctx, Affine{}, 1);
    EXPECT_EQ(renderer.rectCopies, c.copy ? 1 : 0) << c.what;
    // Either way the same two triangles reach a renderer without a faster copy.
    ASSERT_EQ(renderer.batches.size(), 1u) << c.what;
    EXPECT_EQ(renderer.batches[0].vertices.size(), 6u) << c.what;
  }
}

TEST(SpriteTest, OutsideTheWindowIsCulledAndHiddenSkipsChildren) {
  auto texture = std::make_shared<test::FakeTexture>(40, 20);
  Node root;
  auto* off = root.addChild(Sprite::createWithTexture(texture));
  // The sprite spans -520..-480 across, wholly left of the window, which starts at 0.
  off->setPosition(-500, 100);
  auto* hidden = root.addChild(Sprite::createWithTexture(texture));
  hidden->setPosition(100, 100);
  // This child would land inside the window, so only its hidden parent keeps it from being drawn.
  hidden->addChild(Sprite::createWithTexture(texture));
  hidden->setVisible(false);
  test::FakeRenderer renderer;
  DrawContext ctx{renderer, nullptr, {{0, 0}, {480, 800}}};
  root.visit(ctx, Affine{}, 1);
  EXPECT_TRUE(renderer.batches.empty());
}

TEST(SpriteTest, OpacityCascadesToChildren) {
  auto texture = std::make_shared<test::FakeTexture>(10, 10);
  Node root;
  root.setOpacity(128);
  auto* child = root.addChild(Sprite::createWithTexture(texture));
  child->setPosition(50, 50);
  child->setOpacity(128);
  test::FakeRenderer renderer;
  DrawContext ctx{renderer, nullptr, {{0, 0}, {480, 800}}};
  root.visit(ctx, Affine{}, 1);
  ASSERT_EQ(renderer.batches.size(), 1u);
  // The opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
  EXPECT_NEAR(renderer.batches[0].vertices[0].color.a, 64, 1);
}

}  // namespace
}  // namespace wf::engine
