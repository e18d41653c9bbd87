// The shelf and the book menu come to rest when nobody touches them, seen from outside the real
// program: screenshots of a script with nothing touched, and the tap that follows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/image.h"
#include "engine/storage/settings_store.h"
#include "progress/events.h"
#include "progress/schema.h"
#include "support/app_run.h"
#include "support/json_line.h"
#include "support/process.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// Noon, UTC; the child runs with TZ=UTC.
constexpr long long kNoon = 1779969600;

engine::PixelImage shot(const std::string& png) {
  auto image = engine::decodeImageFile(png);
  EXPECT_TRUE(image.has_value()) << png;
  return image.value_or(engine::PixelImage{});
}

bool samePixels(const engine::PixelImage& a, const engine::PixelImage& b) {
  return a.width > 0 && a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

TEST(IdleSettleCliTest, ShelfAndBookMenuRestUntilATouchThatStillWorks) {
  test::ScopedTimeZone utc{"UTC"};
  test::ScratchDir scratch;
  const std::string data = scratch.file("data/");
  std::filesystem::create_directories(data);
  {
    // Yesterday's wrong answer: the book menu's notebook button has a review to open.
    std::string error;
    auto store = engine::SettingsStore::open(data + "settings.sqlite", error);
    ASSERT_TRUE(store) << error;
    store->migrate(progressSchema(), error);
    ASSERT_EQ(error, "");
    const AnswerEvent answer{{1, 1, "hello", 301}, "x", false, AnswerSource::Test, kNoon - 86400};
    AnswerStored stored;
    ASSERT_TRUE(storeAnswer(*store, answer, stored, error)) << error;
  }
  auto png = [&](const char* name) { return scratch.file(name); };
  const std::string script =
      "until-scene MenuSence 60\n"
      // The consent dialog of a first start: agreed, which is a touch.
      "tap 68 22\n"
      "wait 0.5\nscreenshot " +
      png("moving1.png") + "\n" + "wait 0.3\nscreenshot " + png("moving2.png") + "\n" +
      "wait 21\nscreenshot " + png("shelf1.png") + "\n" + "wait 25\nscreenshot " +
      png("shelf2.png") + "\n" +
      "tap 40 32\nuntil-scene BookMenuSence\n"
      "wait 22\nscreenshot " +
      png("menu1.png") + "\n" + "wait 25\nscreenshot " + png("menu2.png") + "\n" +
      "tap 84 56\nuntil-scene TestKeyboardSence 3\n";
  const std::string trace = scratch.file("trace.jsonl");
  auto r = test::runApp(test::appArgv(data, kNoon, scratch.write("settle.txt", script), trace),
                        scratch.path(), trace);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // Before it rests the shelf moves; once at rest, 25 s change nothing.
  EXPECT_FALSE(samePixels(shot(png("moving1.png")), shot(png("moving2.png"))));
  EXPECT_TRUE(samePixels(shot(png("shelf1.png")), shot(png("shelf2.png"))));
  EXPECT_TRUE(samePixels(shot(png("menu1.png")), shot(png("menu2.png"))));
  // The first touch after the rest is a tap as any other: the review opens.
  bool reviewAsked = false;
  for (const auto& e : test::eventsNamed(r.events, "question")) {
    if (e.at("source").asString() == "review") reviewAsked = true;
  }
  EXPECT_TRUE(reviewAsked);
}

}  // namespace
}  // namespace wf
