#pragma once

// What the window shows, read back pixel by pixel, against what a freshly built label of the
// expected text draws in the same place: the check that a label on screen shows its text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "support/app_harness.h"

namespace wf::test {

// The frame as the director draws it now, read back from the window's renderer.
inline engine::PixelImage drawnFrame(AppHarness& app) {
  auto image = app.drawnFrame();
  EXPECT_TRUE(image.has_value());
  return image.value_or(engine::PixelImage{});
}

inline bool shownInTree(const engine::Node* node) {
  for (; node != nullptr; node = node->getParent()) {
    if (!node->isVisible() || node->getOpacity() == 0) return false;
  }
  return true;
}

// The window rectangle a label's content covers.
inline engine::Rect windowBox(const engine::Label& label) {
  return label.nodeToWorldTransform().applyToRect({{0, 0}, label.getContentSize()});
}

// The shown label whose box holds the point given in percent of the window; of several, the one
// whose centre is nearest. Null when none does.
inline engine::Label* labelAt(AppHarness& app, double xPercent, double yPercent) {
  engine::Scene* scene = app.engine().director().getRunningScene();
  if (scene == nullptr) return nullptr;
  const engine::Size win = app.engine().director().getWinSize();
  const engine::Vec2 point{static_cast<float>(win.width * xPercent / 100),
                           static_cast<float>(win.height * yPercent / 100)};
  engine::Label* found = nullptr;
  float nearest = 0;
  scene->forEachInDrawOrder([&](engine::Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (label == nullptr || !shownInTree(label) || label->getString().empty()) return;
    const engine::Rect box = windowBox(*label);
    if (!box.contains(point)) return;
    const float dx = box.minX() + box.size.width / 2 - point.x;
    const float dy = box.minY() + box.size.height / 2 - point.y;
    const float distance = dx * dx + dy * dy;
    if (found == nullptr || distance < nearest) {
      found = label;
      nearest = distance;
    }
  });
  return found;
}

// Pixels that differ between two frames inside a window rectangle (y up, as the scene has it).
inline int differingPixels(const engine::PixelImage& a, const engine::PixelImage& b,
                           const engine::Rect& box) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
  const int x0 = std::max(0, static_cast<int>(std::floor(box.minX())));
  const int x1 = std::min(a.width, static_cast<int>(std::ceil(box.maxX())));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.minY())));
  const int y1 = std::min(a.height, static_cast<int>(std::ceil(box.maxY())));
  int differing = 0;
  for (int y = y0; y < y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(a.height - 1 - y) * a.width;
    for (int x = x0; x < x1; ++x) {
      const std::size_t at = (row + x) * 4;
      if (!std::equal(a.rgba.begin() + at, a.rgba.begin() + at + 4, b.rgba.begin() + at))
        ++differing;
    }
  }
  return differing;
}

// Whether the window shows `shown` as a label freshly built with `text`, in its style and
// place, would be drawn: the frame now is compared, over the box of either and a margin for
// the glyphs' edges, with a frame where a fresh twin stands in for it. The twin is taken away
// again and the label shown as before.
inline ::testing::AssertionResult showsAsFreshLabel(AppHarness& app, engine::Label& shown,
                                                    const std::string& text) {
  engine::Node* parent = shown.getParent();
  if (parent == nullptr) return ::testing::AssertionFailure() << "the label is in no scene";
  const engine::PixelImage now = drawnFrame(app);
  const engine::TextStyle& style = shown.getStyle();
  auto made = engine::Label::createWithSystemFont(text, style.fontFamily, style.fontSize,
                                                  style.dimensions, style.hAlign, style.vAlign);
  made->setTextColor(shown.getTextColor());
  made->setColor(shown.getColor());
  made->setOpacity(shown.getOpacity());
  made->setAnchorPoint(shown.getAnchorPoint());
  made->setPosition(shown.getPosition());
  made->setScale(shown.getScaleX(), shown.getScaleY());
  made->setRotation(shown.getRotation());
  engine::Label* twin = parent->addChild(std::move(made), shown.getLocalZOrder());
  shown.setVisible(false);
  const engine::PixelImage expected = drawnFrame(app);
  const engine::Rect a = windowBox(*twin);
  const engine::Rect b = windowBox(shown);
  const engine::Rect box{{std::min(a.minX(), b.minX()) - 2, std::min(a.minY(), b.minY()) - 2},
                         {std::max(a.maxX(), b.maxX()) - std::min(a.minX(), b.minX()) + 4,
                          std::max(a.maxY(), b.maxY()) - std::min(a.minY(), b.minY()) + 4}};
  parent->removeChild(twin);
  shown.setVisible(true);
  if (now.rgba.empty() || expected.rgba.empty())
    return ::testing::AssertionFailure() << "no frame could be read";
  const int differing = differingPixels(now, expected, box);
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels of the label (holding \"" << shown.getString()
         << "\") differ from a fresh label of \"" << text << "\"";
}

}  // namespace wf::test
