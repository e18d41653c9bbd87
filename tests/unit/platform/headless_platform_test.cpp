#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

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
  EXPECT_EQ(static_cast<Clock*>(platform.virtualClock), platform.clock.get());
  EXPECT_EQ(platform.window->size(), (Size{120, 200}));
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
  InputEvent tap{InputEvent::Kind::TouchBegan, {10, 20}, KeyCode::None, ""};
  InputEvent back{InputEvent::Kind::KeyReleased, {}, KeyCode::Back, ""};
  InputEvent text{InputEvent::Kind::TextInput, {}, KeyCode::None, "单词"};
  for (const auto& e : {tap, back, text}) platform.window->postEvent(e);
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.kind, InputEvent::Kind::TouchBegan);
  EXPECT_EQ(event.position.y, 20);
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.key, KeyCode::Back);
  EXPECT_EQ(static_cast<int>(event.key), 6);
  ASSERT_TRUE(platform.window->pollEvent(event));
  EXPECT_EQ(event.text, "单词");
  EXPECT_FALSE(platform.window->pollEvent(event));
}

TEST(HeadlessPlatform, ImpossibleSizeFailsWithAMessage) {
  for (auto size : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 10}}) {
    Platform platform;
    std::string error;
    EXPECT_FALSE(makeHeadlessPlatform({size.first, size.second, "t"}, platform, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace wf::engine
