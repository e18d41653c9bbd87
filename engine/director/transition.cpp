#include "engine/director/transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/platform/renderer.h"

namespace wf::engine {

namespace {

// A vertex of a full-window picture: texture coordinates follow the window position.
Vertex windowVertex(Vec2 screen, Vec2 source, Size win, Color color) {
  return {screen, color, {source.x / win.width, 1 - source.y / win.height}};
}

// Draws the window-sized picture region [x0,x1] x [0,H] onto the screen quad with these corners.
// The quad is cut into a grid and the corners interpolated, so a trapezoid (a flip seen at an
// angle) shows no kink along a diagonal. Only the tilted flip needs this: the rest is strips.
void drawPicture(DrawContext& ctx, const Texture* picture, Size win, float x0, float x1, Vec2 bl,
                 Vec2 br, Vec2 tr, Vec2 tl, Color color = kWhite) {
  if (!picture) return;
  constexpr int kColumns = 16;
  constexpr int kRows = 8;
  auto screenAt = [&](float u, float v) {
    Vec2 bottom = bl + (br - bl) * u;
    Vec2 top = tl + (tr - tl) * u;
    return bottom + (top - bottom) * v;
  };
  std::vector<Vertex> vertices;
  vertices.reserve(kColumns * kRows * 6);
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      float u0 = static_cast<float>(c) / kColumns, u1 = static_cast<float>(c + 1) / kColumns;
      float v0 = static_cast<float>(r) / kRows, v1 = static_cast<float>(r + 1) / kRows;
      auto vertex = [&](float u, float v) {
        return windowVertex(screenAt(u, v), {x0 + (x1 - x0) * u, win.height * v}, win, color);
      };
      Vertex a = vertex(u0, v0), b = vertex(u1, v0), d = vertex(u1, v1), e = vertex(u0, v1);
      vertices.insert(vertices.end(), {a, b, d, a, d, e});
    }
  }
  ctx.renderer.drawTriangles(vertices.data(), static_cast<int>(vertices.size()), picture);
}

// The picture's columns [from, to) (whole pixels; from > to mirrors them) onto the screen
// rectangle x in [x0, x1), y in [y0, y1). Whole source columns keep it a plain rectangle copy,
// which the software renderer does without its per-pixel triangle path.
void copyColumns(DrawContext& ctx, const Texture* picture, Size win, float from, float to, float x0,
                 float x1, float y0, float y1, Color color = kWhite) {
  if (!picture || x1 <= x0 || y1 <= y0 || from == to) return;
  const float u0 = from / win.width;
  const float u1 = to / win.width;
  Vertex corners[4] = {{{x0, y0}, color, {u0, 1}},
                       {{x1, y0}, color, {u1, 1}},
                       {{x1, y1}, color, {u1, 0}},
                       {{x0, y1}, color, {u0, 0}}};
  ctx.renderer.drawQuad(corners, picture);
}

void copyFull(DrawContext& ctx, const Texture* picture, Size win) {
  copyColumns(ctx, picture, win, 0, win.width, 0, win.width, 0, win.height);
}

void fillRect(DrawContext& ctx, Rect r, Color color) {
  if (r.size.width <= 0 || r.size.height <= 0 || color.a == 0) return;
  Vertex corners[4] = {{{r.minX(), r.minY()}, color, {}},
                       {{r.maxX(), r.minY()}, color, {}},
                       {{r.maxX(), r.maxY()}, color, {}},
                       {{r.minX(), r.maxY()}, color, {}}};
  ctx.renderer.drawQuad(corners, nullptr);
}

Color mix(Color a, Color b, float f) {
  auto channel = [f](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(f, 0.0f, 1.0f)));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// A shade running from `left` to `right` across [x0, x1) (whole pixels), as narrow flat
// rectangles: each takes the colour the gradient has at its middle.
void fillGradient(DrawContext& ctx, float x0, float x1, float height, Color left, Color right) {
  constexpr float kStrip = 2;
  const float width = x1 - x0;
  for (float x = x0; x < x1; x += kStrip) {
    const float w = std::min(kStrip, x1 - x);
    fillRect(ctx, {{x, 0}, {w, height}}, mix(left, right, (x + w / 2 - x0) / width));
  }
}

Color withAlpha(Color c, float a) {
  c.a = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
  return c;
}

}  // namespace

TransitionScene::TransitionScene(TransitionKind kind, float duration,
                                 std::unique_ptr<Scene> inScene)
    : kind_(kind), duration_(std::max(0.0f, duration)), inScene_(std::move(inScene)) {}

TransitionScene::~TransitionScene() = default;

std::string TransitionScene::kindName() const {
  switch (kind_) {
    case TransitionKind::Fade:
      return "fade";
    case TransitionKind::FlipX:
      return "flip-x";
    case TransitionKind::FlipAngular:
      return "flip-angular";
    case TransitionKind::PageTurn:
      return "page-turn";
  }
  return "none";
}

float TransitionScene::getProgress() const {
  if (duration_ <= 0) return 1;
  return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  // The director gave both scenes its own flag; while the switch runs, each tells its own.
  outChanged_.raise();
  inChanged_.raise();
  if (outScene_) outScene_->setRedrawFlag(&outChanged_);
  if (inScene_) inScene_->setRedrawFlag(&inChanged_);
  if (outScene_ && outScene_->isRunning()) outScene_->onExit();
  if (inScene_ && !inScene_->isRunning()) inScene_->onEnter();
}

void TransitionScene::onExit() {
  Scene::onExit();
  if (outScene_ && outScene_->isRunning()) outScene_->onExit();
}

void TransitionScene::advance(float dt) {
  if (inScene_) inScene_->tick(dt);
  elapsed_ += dt;
}

void TransitionScene::invalidateCaptures() {
  outChanged_.raise();
  inChanged_.raise();
}

void TransitionScene::drawTransition(DrawContext& ctx, Size win) {
  int w = std::max(1, static_cast<int>(std::lround(win.width)));
  int h = std::max(1, static_cast<int>(std::lround(win.height)));
  auto capture = [&](Scene* scene, std::shared_ptr<Texture>& target, RedrawFlag& changed) {
    if (!target) {
      target = ctx.renderer.createTarget(w, h);
      changed.raise();
    }
    if (!target || !changed.isRaised()) return;
    // Lowered first: a node that changes while it is drawn has the scene drawn again.
    changed.lower();
    ctx.renderer.setTarget(target.get());
    ctx.renderer.clear(kBlack);
    if (scene) scene->visit(ctx, Affine{}, 1);
  };
  const bool recapture =
      outChanged_.isRaised() || inChanged_.isRaised() || !outTarget_ || !inTarget_;
  capture(outScene_.get(), outTarget_, outChanged_);
  capture(inScene_.get(), inTarget_, inChanged_);
  if (recapture) {
    ctx.renderer.setTarget(nullptr);
    ctx.renderer.clear(kBlack);
  }
  composite(ctx, outTarget_.get(), inTarget_.get(), getProgress(), win);
}

void TransitionFade::composite(DrawContext& ctx, const Texture* out, const Texture* in, float t,
                               Size win) {
  bool firstHalf = t < 0.5f;
  copyFull(ctx, firstHalf ? out : in, win);
  float cover = firstHalf ? t * 2 : (1 - t) * 2;
  fillRect(ctx, {{0, 0}, win}, withAlpha(color_, cover));
}

std::string TransitionFlipX::orientationName() const {
  switch (orientation_) {
    case TransitionOrientation::LeftOver:
      return "left-over";
    case TransitionOrientation::RightOver:
      return "right-over";
    case TransitionOrientation::UpOver:
      return "up-over";
    case TransitionOrientation::DownOver:
      return "down-over";
  }
  return {};
}

void TransitionFlipX::composite(DrawContext& ctx, const Texture* out, const Texture* in, float t,
                                Size win) {
  float angle = t * std::numbers::pi_v<float>;
  bool firstHalf = t < 0.5f;
  const Texture* picture = firstHalf ? out : in;
  float squash = std::fabs(std::cos(angle));
  // The edge turning towards the viewer grows and the far edge shrinks, a cheap perspective.
  float lift = 0.12f * std::sin(angle);
  bool rightLeads = orientation_ != TransitionOrientation::LeftOver &&
                    orientation_ != TransitionOrientation::DownOver;
  if (!firstHalf) rightLeads = !rightLeads;
  float growRight = rightLeads ? lift : -lift;
  float cx = win.width / 2, cy = win.height / 2;
  float halfW = cx * squash;
  float hl = cy * (1 - growRight), hr = cy * (1 + growRight);
  Vec2 bl{cx - halfW, cy - hl}, br{cx + halfW, cy - hr}, tr{cx + halfW, cy + hr},
      tl{cx - halfW, cy + hl};
  if (getKind() == TransitionKind::FlipAngular) {
    // Tilt the turning picture so it swings about a slanted axis.
    float tilt = (rightLeads ? 1.f : -1.f) * 0.35f * std::sin(angle);
    auto rot = [&](Vec2 p) {
      Vec2 d = p - Vec2{cx, cy};
      return Vec2{cx + d.x * std::cos(tilt) - d.y * std::sin(tilt),
                  cy + d.x * std::sin(tilt) + d.y * std::cos(tilt)};
    };
    bl = rot(bl), br = rot(br), tr = rot(tr), tl = rot(tl);
  }
  std::uint8_t shade = static_cast<std::uint8_t>(255 - 90 * std::sin(angle));
  const Color tint{shade, shade, shade, 255};
  if (getKind() == TransitionKind::FlipAngular) {
    drawPicture(ctx, picture, win, 0, win.width, bl, br, tr, tl, tint);
    return;
  }
  // Upright, the trapezoid is a row of narrow columns, each a scaled copy of its share of the
  // picture, as tall as the trapezoid is at its middle.
  constexpr float kStrip = 2;
  const float left = std::round(bl.x);
  const float right = std::round(br.x);
  if (right <= left) return;
  for (float x = left; x < right; x += kStrip) {
    const float x1 = std::min(x + kStrip, right);
    const float from = std::round((x - left) / (right - left) * win.width);
    const float to = std::round((x1 - left) / (right - left) * win.width);
    const float u = ((x + x1) / 2 - left) / (right - left);
    const float bottom = bl.y + (br.y - bl.y) * u;
    const float top = tl.y + (tr.y - tl.y) * u;
    copyColumns(ctx, picture, win, from, to, x, x1, bottom, top, tint);
  }
}

void TransitionPageTurn::composite(DrawContext& ctx, const Texture* out, const Texture* in, float t,
                                   Size win) {
  // Forwards the old page lies on top and its edge sweeps right to left; backwards the new page
  // is laid over the old one from the left, the same sweep run in reverse.
  const Texture* under = backwards_ ? out : in;
  const Texture* page = backwards_ ? in : out;
  float shown = backwards_ ? t : 1 - t;
  float W = win.width, H = win.height;
  // Whole pixels: every piece below is then a plain copy or a flat fill.
  float edge = std::round(W * shown);
  float curl =
      std::min(W - edge, edge) * 0.5f + W * 0.04f * std::sin(shown * std::numbers::pi_v<float>);
  copyFull(ctx, under, win);
  // A shadow thrown on the page below, just past the curl.
  float shadowW = std::round(W * 0.08f);
  fillGradient(ctx, edge, std::min(W, edge + shadowW), H,
               withAlpha(kBlack, 0.45f * std::sin(shown * 3.14159f)), withAlpha(kBlack, 0));
  if (edge > 0) copyColumns(ctx, page, win, 0, edge, 0, edge, 0, H);
  // The back of the curling page: the strip next to the edge, mirrored and paled.
  float back = std::round(std::min(curl, edge));
  if (back > 0) {
    copyColumns(ctx, page, win, edge, edge - back, edge - back, edge, 0, H, {235, 235, 235, 255});
    fillGradient(ctx, edge - back, edge, H, withAlpha(kWhite, 0.35f), withAlpha(kBlack, 0.25f));
  }
}

}  // namespace wf::engine
