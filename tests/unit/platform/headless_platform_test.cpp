/*
 * Builds whole platforms without a display and checks that their parts work together. Each test
 * fills its own Platform through makeHeadlessPlatform, then plays the outside world: it moves the
 * virtual clock by hand and posts input events that come out again through pollEvent. Resizing
 * takes the same road, so the window and its renderer change size only when the event is polled.
 * Drawing is checked by reading the frame back as pixels.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/image.h"
#include "engine/platform/platform.h"

namespace wf::engine {
namespace {

TEST(HeadlessPlatform, BuildsEveryPartOnDummyDriversAndAVirtualClock) {
  Platform platform;
  std::string error;
  ASSERT_TRUE(makeHeadlessPlatform({120, 200, "t"}, platform, error)) << error;
  ASSERT_NE(platform.window, nullptr);
  ASSERT_NE(platform.audio, nullptr);
  ASSERT_NE(platform.text, nullptr);
  ASSERT_NE(platform.urlOpener, nullptr);
  ASSERT_NE(platform.host, nullptr);
  ASSERT_NE(platform.virtualClock, nullptr);
  // Both members must point at one object: advancing virtualClock is what moves the time that
  // users of clock read.
  EXPECT_EQ(static_cast<Clock*>(platform.virtualClock), platform.clock.get());
  EXPECT_EQ(platform.window->size(), (Size{120, 200}));
  // SDL returns null here while its audio is not initialised, so the name is checked for null
  // before it is compared.
  const char* audioDriver = SDL_GetCurrentAudioDriver();
  ASSERT_NE(audioDriver, nullptr);
  EXPECT_STREQ(audioDriver, "dummy");

  platform.virtualClock->advance(2.5);
  EXPECT_EQ(platform.clock->now(), 2.5);
  // Headless never starts a browser, but still refuses what the window would refuse.
  EXPECT_TRUE(platform.urlOpener->open("https://example.org/"));
  EXPECT_FALSE(platform.urlOpener->open("file:///etc/passwd"));
}

TEST(HeadlessPlatform, PostedEventsComeBackInOrder) {
  Platform platform;
  std::string error;
  ASSERT_TRUE(makeHeadlessPlatform({}, platform, error)) << error;
  InputEvent event;
  EXPECT_FALSE(platform.window->pollEvent(event));
  InputEvent tap{InputEvent::Kind::TouchBegan, {10, 20}, KeyCode::None, "", {}};
  InputEvent back{InputEvent::Kind::KeyReleased, {}, KeyCode::Back, "", {}};
  InputEvent text{InputEvent::Kind::TextInput, {}, KeyCode::None, "单词", {}};
  // Posting only queues the events; the first poll below must return the oldest, and a fourth must
  // find the queue empty.
  for (const auto& e : {tap, back, text}) platform.window->postEvent(e);
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.kind, InputEvent::Kind::TouchBegan);
  EXPECT_EQ(event.position.y, 20);
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.key, KeyCode::Back);
  // Pins the number behind the key as well as its name, so reordering KeyCode fails here.
  EXPECT_EQ(static_cast<int>(event.key), 6);
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.text, "单词");
  EXPECT_FALSE(platform.window->pollEvent(event));
}

// The colour at (x, y) of a frame read back, y from the bottom.
Color pixel(const PixelImage& image, int x, int y) {
  // Rows are stored top first, so y is flipped. In a frame of 300 x 150, (290, 140) lies in row 9
  // and starts at byte (9 * 300 + 290) * 4 = 11960.
  const auto at = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

TEST(HeadlessPlatform, AResizeGivesTheSurfaceItsNewSizeAndKeepsTheTextures) {
  Platform platform;
  std::string error;
  ASSERT_TRUE(makeHeadlessPlatform({120, 200, "t"}, platform, error)) << error;
  Renderer& renderer = platform.window->renderer();
  PixelImage red;
  red.width = red.height = 2;
  for (int i = 0; i < 4; ++i) red.rgba.insert(red.rgba.end(), {230, 20, 20, 255});
  auto texture = renderer.createTexture(red);
  ASSERT_NE(texture, nullptr);

  // An impossible size is dropped; the events around it still come.
  InputEvent bad;
  bad.kind = InputEvent::Kind::WindowResized;
  bad.size = {0, 300};
  InputEvent resize = bad;
  resize.size = {300, 150};
  InputEvent tap{InputEvent::Kind::TouchBegan, {10, 20}, KeyCode::None, "", {}};
  for (const auto& e : {bad, resize, tap}) platform.window->postEvent(e);
  // Nothing changes before the event is taken, as with a window.
  EXPECT_EQ(platform.window->size(), (Size{120, 200}));
  InputEvent event;
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.kind, InputEvent::Kind::WindowResized);
  EXPECT_EQ(event.size, (Size{300, 150}));
  EXPECT_EQ(platform.window->size(), (Size{300, 150}));
  // The renderer reference was taken before the resize and must stay usable after it.
  EXPECT_EQ(renderer.outputSize(), (Size{300, 150}));
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.kind, InputEvent::Kind::TouchBegan);

  // The whole new surface is drawn on, with a texture made before the resize: a copy into the
  // top-right corner, beyond the old width and above the old middle.
  renderer.clear({0, 0, 0, 255});
  // Corners run bottom-left, bottom-right, top-right, top-left. Positions count y upwards while v
  // is 0 at the picture's top row, so the lower corners carry v = 1.
  const Vertex corners[4] = {{{280, 130}, kWhite, {0, 1}},
                             {{300, 130}, kWhite, {1, 1}},
                             {{300, 150}, kWhite, {1, 0}},
                             {{280, 150}, kWhite, {0, 0}}};
  renderer.drawRectCopy(corners, texture.get());
  auto frame = renderer.readPixels();
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(frame->width, 300);
  ASSERT_EQ(frame->height, 150);
  EXPECT_EQ(pixel(*frame, 290, 140), (Color{230, 20, 20, 255}));
  // Ten pixels left of the copy, which starts at x = 280, so a copy that is shifted or too wide
  // shows here.
  EXPECT_EQ(pixel(*frame, 270, 140), (Color{0, 0, 0, 255}));
  EXPECT_EQ(pixel(*frame, 5, 5), (Color{0, 0, 0, 255}));
}

TEST(HeadlessPlatform, ImpossibleSizeFailsWithAMessage) {
  // One size for each way to fail: a zero side, a negative side and a side too large for a
  // surface.
  for (auto size : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 10}}) {
    Platform platform;
    std::string error;
    EXPECT_FALSE(makeHeadlessPlatform({size.first, size.second, "t"}, platform, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace wf::engine
