/*
 * Exercises TextureCache with real files, a headless renderer and worker threads. An asynchronous
 * load is decoded off the main thread, its completion is posted to a MainThreadQueue, and the
 * callback runs when the test drains that queue, as the frame loop would. The tests cover sharing
 * of one load between requests, failed pictures, destruction while work is pending, and the byte
 * budget that decides which pictures stay. The resolver counts its calls, which shows whether a
 * request went back to the file or was answered from the cache.
 */
#include "engine/media/texture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/platform/platform.h"
#include "support/hostile_pictures.h"
#include "support/json_line.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// Four bytes per pixel, so 10 x 10 gives the 400 bytes the budget tests count in. The cast comes
// first so that the product is computed in size_t and not in int.
PixelImage solid(int width, int height) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 200)};
}

// Built by appending: GCC 12 warns falsely about operator+ chains on temporaries here.
std::string numbered(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  name += ".png";
  return name;
}

// The queue, renderer and trace that a cache refers to are fixture members, so they outlive the
// caches the tests create as locals.
class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(makeHeadlessPlatform({32, 32, "t"}, platform_, error)) << error;
    // The two pictures differ in both dimensions, so a mix-up would show in the size. The text
    // file has a picture's name but not its content.
    ASSERT_TRUE(writePng(solid(12, 7), dir_.file("a.png")));
    ASSERT_TRUE(writePng(solid(3, 5), dir_.file("b.png")));
    dir_.write("text.png", "not a picture");
    ASSERT_TRUE(trace_.open(dir_.file("trace.jsonl"), error)) << error;
  }

  std::unique_ptr<TextureCache> makeCache(int workers = 0) {
    return std::make_unique<TextureCache>(
        platform_.window->renderer(), queue_,
        [this](const std::string& name) {
          ++resolved_;
          return dir_.file(name);
        },
        &trace_, workers);
  }

  // Waits for the workers to hand everything over, then runs it as the frame loop would.
  int settle() {
    // The deadline turns a stuck worker into a failed test instead of a hang. Draining comes only
    // after no work is in flight, so the returned count covers every completion posted by then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (queue_.workInFlight() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(queue_.workInFlight());
    return queue_.drain();
  }

  // The trace's lines, each parsed into its fields.
  std::vector<ValueMap> traceLines() {
    return test::parseJsonLines(test::readFileBytes(dir_.file("trace.jsonl")));
  }

  test::ScratchDir dir_;
  Platform platform_;
  MainThreadQueue queue_;
  Trace trace_;
  // How many times a cache has asked for the path of a name.
  int resolved_ = 0;
};

TEST_F(TextureCacheTest, AsyncLoadCompletesOnTheMainThreadThroughTheQueue) {
  auto cache = makeCache();
  const auto mainThread = std::this_thread::get_id();
  std::shared_ptr<Texture> got;
  int calls = 0;
  cache->addImageAsync("a.png", [&](std::shared_ptr<Texture> t) {
    ++calls;
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    got = std::move(t);
  });
  // Even if the decoding has already finished, the callback has to wait for the drain in settle().
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(settle(), 1);
  ASSERT_EQ(calls, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->width(), 12);
  EXPECT_EQ(got->height(), 7);
  EXPECT_EQ(cache->getTextureForKey("a.png"), got);
  const auto lines = traceLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(test::hasFields(lines[0], {{"ev", "texture"}, {"file", "a.png"}, {"ok", true}}));
}

// The window's frame loop sleeps while nothing changes; a picture decoded meanwhile must end
// that sleep, or a loading screen (which has no action of its own) would stand still.
TEST_F(TextureCacheTest, ACompletedPictureWakesTheWaitingLoop) {
  // The wake function may run on a worker's thread, so the counter needs the lock.
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  // Set before any load is requested, so that no wake can be missed.
  queue_.setWake([&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  auto cache = makeCache(1);
  std::shared_ptr<Texture> got;
  cache->addImageAsync("a.png", [&](std::shared_ptr<Texture> t) { got = std::move(t); });
  {
    std::unique_lock lock(mutex);
    // The predicate covers a wake that came before this wait began: wakes is then already 1 and
    // the wait returns at once.
    ASSERT_TRUE(woken.wait_for(lock, std::chrono::seconds(30), [&] { return wakes > 0; }));
  }
  // There is no settle() here on purpose: the wake must mean that the completion is already
  // queued, or this drain would return 0.
  EXPECT_EQ(queue_.drain(), 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->width(), 12);
}

TEST_F(TextureCacheTest, CachedPictureCompletesInsideTheCall) {
  auto cache = makeCache();
  auto sync = cache->addImage("b.png");
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(cache->addImage("b.png"), sync);
  std::shared_ptr<Texture> got;
  cache->addImageAsync("b.png", [&](std::shared_ptr<Texture> t) { got = std::move(t); });
  // The callback has run before addImageAsync returned, so nothing was posted and no drain is
  // needed.
  EXPECT_EQ(got, sync);
  EXPECT_FALSE(queue_.workInFlight());
  EXPECT_TRUE(queue_.empty());
}

TEST_F(TextureCacheTest, MissingOrNonImageCompletesWithNull) {
  auto cache = makeCache();
  int calls = 0;
  for (const char* name : {"missing.png", "text.png", ""}) {
    // The name is captured by value because the callback runs in settle(), after the loop variable
    // is gone.
    cache->addImageAsync(name, [&, name](std::shared_ptr<Texture> t) {
      ++calls;
      EXPECT_EQ(t, nullptr) << name;
    });
    EXPECT_EQ(cache->addImage(name), nullptr) << name;
  }
  settle();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(cache->getTextureForKey("text.png"), nullptr);
  int failures = 0;
  for (const auto& line : traceLines()) failures += test::hasFields(line, {{"ok", false}});
  // Each name was asked for twice, but only three lines report a failure: the synchronous addImage
  // calls add none.
  EXPECT_EQ(failures, 3);
}

// An oversized picture is refused like a broken one: the load still completes and counts, so a
// loading screen waiting for it moves on, and the file is named once on stderr.
TEST_F(TextureCacheTest, OversizedOrBrokenPicturesCompleteEmptyAndAreNamedOnce) {
  // 46341 squared is 2147488281, just above the largest signed 32-bit value, 2147483647. A pixel
  // count kept in an int would overflow and could slip under a limit.
  dir_.write("bomb.png", test::pngDeclaring(46341, 46341, 64));
  dir_.write("huge.jpg", test::jpegDeclaring(40000, 40000));
  auto cache = makeCache();
  const char* names[] = {"bomb.png", "huge.jpg", "text.png", "missing.png"};
  int calls = 0;
  ::testing::internal::CaptureStderr();
  for (const char* name : names) {
    // With the addImage pass further down, each name is requested three times: twice through the
    // queue and once directly.
    for (int twice = 0; twice < 2; ++twice) {
      cache->addImageAsync(name, [&, name](std::shared_ptr<Texture> t) {
        ++calls;
        EXPECT_EQ(t, nullptr) << name;
      });
    }
  }
  settle();
  for (const char* name : names) EXPECT_EQ(cache->addImage(name), nullptr) << name;
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(calls, 8);
  int failures = 0;
  for (const auto& line : traceLines()) failures += test::hasFields(line, {{"ok", false}});
  // Eight asynchronous requests give eight trace lines, as a repeated failure is still traced,
  // though stderr names the file only once.
  EXPECT_EQ(failures, 8);
  const std::pair<const char*, const char*> said[] = {
      {"bomb.png: 46341 x 46341 pixels, above the limit", "the size"},
      {"huge.jpg: 40000 x 40000 pixels", "the size"},
      {"text.png: neither a PNG nor a JPEG", "the reason"},
      {"missing.png: cannot be opened", "the reason"},
  };
  for (const auto& [line, what] : said) {
    const std::string expected = "picture " + dir_.path() + line;
    EXPECT_NE(err.find(expected), std::string::npos) << what << "\n" << err;
  }
  // Twelve failed requests in all, yet four lines.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << "one line per file\n" << err;
}

TEST_F(TextureCacheTest, SameNameInFlightDecodesOnceAndAnswersBoth) {
  auto cache = makeCache(1);
  std::vector<std::shared_ptr<Texture>> got;
  cache->addImageAsync("a.png", [&](std::shared_ptr<Texture> t) { got.push_back(t); });
  cache->addImageAsync("a.png", [&](std::shared_ptr<Texture> t) { got.push_back(t); });
  // The second request joins the first without resolving the name again. This holds even when the
  // worker is quick, because the first load is not complete until the queue is drained.
  EXPECT_EQ(resolved_, 1);
  // A single queued task answers both callbacks.
  EXPECT_EQ(settle(), 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
}

TEST_F(TextureCacheTest, WorkInFlightCountsUntilEveryCompletionIsPosted) {
  auto cache = makeCache(2);
  for (int i = 0; i < 40; ++i) {
    const std::string name = numbered("p", i);
    // Each picture has its own width, from 8 up to 47 for p39.png, so a result filed under the
    // wrong name can be noticed.
    ASSERT_TRUE(writePng(solid(8 + i, 8), dir_.file(name)));
  }
  int done = 0;
  for (int i = 0; i < 40; ++i) {
    cache->addImageAsync(numbered("p", i), [&](std::shared_ptr<Texture> t) {
      EXPECT_NE(t, nullptr);
      ++done;
    });
  }
  // Each job is either still decoding or its completion is waiting in the queue: the frame loop
  // holds app time on exactly this, so it must stay true until the completions are drained.
  EXPECT_TRUE(queue_.workInFlight() || !queue_.empty());
  EXPECT_EQ(settle(), 40);
  EXPECT_EQ(done, 40);
  EXPECT_EQ(cache->getTextureForKey("p39.png")->width(), 47);
  cache->removeAll();
  EXPECT_EQ(cache->getTextureForKey("p39.png"), nullptr);
}

TEST_F(TextureCacheTest, DestroyedWithJobsPendingDropsTheirCompletions) {
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(writePng(solid(64, 64), dir_.file(numbered("q", i))));
  }
  int calls = 0;
  {
    auto cache = makeCache(1);
    for (int i = 0; i < 30; ++i) {
      cache->addImageAsync(numbered("q", i), [&](std::shared_ptr<Texture>) { ++calls; });
    }
  }
  // Checked without waiting: once the destructor returns, no job may still count as in flight.
  EXPECT_FALSE(queue_.workInFlight());
  // Runs whatever was posted before the cache went away; those tasks must not reach the callbacks.
  queue_.drain();
  EXPECT_EQ(calls, 0);
}

TEST_F(TextureCacheTest, CallbackMayDestroyTheCache) {
  auto cache = makeCache(1);
  int calls = 0;
  // Destroys the cache from inside its own completion. The second callback for a.png and the one
  // for b.png must then be dropped, so the count stays at 1.
  auto destroy = [&](std::shared_ptr<Texture>) {
    ++calls;
    cache.reset();
  };
  cache->addImageAsync("a.png", destroy);
  cache->addImageAsync("a.png", destroy);
  cache->addImageAsync("b.png", destroy);
  settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cache, nullptr);
  queue_.drain();
}

// Pictures of 10 x 10 (400 bytes each) under a budget of three of them.
TEST_F(TextureCacheTest, PastTheBudgetTheLeastRecentlyUsedUnheldPictureGoes) {
  for (const char* name : {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"}) {
    ASSERT_TRUE(writePng(solid(10, 10), dir_.file(name)));
  }
  struct Case {
    const char* what;
    // Held outside the cache (drawn by a live scene) while p3 and p4 come in.
    std::vector<std::string> held;
    // Asked for again, just before p3 comes in.
    std::vector<std::string> touched;
    std::vector<std::string> goneAfter;
  };
  // In the first case p3 brings the total to 1600 bytes, above 1200, so p0 goes; p4 does the same
  // again and p1 goes. Touching or holding p0 moves the choice on to p1 and p2.
  const Case cases[] = {
      {"oldest first", {}, {}, {"p0.png", "p1.png"}},
      {"a picture asked for again is newer", {}, {"p0.png"}, {"p1.png", "p2.png"}},
      {"a held picture stays", {"p0.png"}, {}, {"p1.png", "p2.png"}},
      // p3 stays while it is the newest, and goes for p4 as nothing holds it.
      {"all held: over the budget rather than a picture torn from a scene",
       {"p0.png", "p1.png", "p2.png"},
       {},
       {"p3.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto cache = makeCache(1);
    cache->setBudget(3 * 400);
    std::vector<std::shared_ptr<Texture>> holders;
    for (const char* name : {"p0.png", "p1.png", "p2.png"}) {
      auto texture = cache->addImage(name);
      ASSERT_NE(texture, nullptr);
      // Only the held names keep a reference beyond this pass of the loop; the rest are left to
      // the cache alone.
      if (std::find(c.held.begin(), c.held.end(), name) != c.held.end()) holders.push_back(texture);
      cache->releaseUnused();
    }
    EXPECT_EQ(cache->budgetedBytes(), 3u * 400);
    for (const std::string& name : c.touched) ASSERT_NE(cache->addImage(name), nullptr);
    cache->releaseUnused();
    // The returned pointer is dropped at the end of the statement, so nothing holds p3 when p4
    // arrives.
    ASSERT_NE(cache->addImage("p3.png"), nullptr);
    ASSERT_NE(cache->addImage("p4.png"), nullptr);
    for (const char* name : {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"}) {
      const bool gone =
          std::find(c.goneAfter.begin(), c.goneAfter.end(), name) != c.goneAfter.end();
      EXPECT_EQ(cache->getTextureForKey(name) == nullptr, gone) << name;
    }
    const std::size_t kept = 5 - c.goneAfter.size();
    // When all three old pictures are held, four remain: 1600 bytes, over the budget of 1200.
    EXPECT_EQ(cache->budgetedBytes(), kept * 400);
    // Asked for again, a picture that went is decoded again by name.
    const int resolvedBefore = resolved_;
    for (const std::string& name : c.goneAfter) EXPECT_NE(cache->addImage(name), nullptr);
    // One lookup for each picture that went shows that it was really loaded again.
    EXPECT_EQ(resolved_ - resolvedBefore, static_cast<int>(c.goneAfter.size()));
  }
}

TEST_F(TextureCacheTest, AsyncPicturesCountAgainstTheBudgetAndTheNewOneIsHandedOut) {
  ASSERT_TRUE(writePng(solid(10, 10), dir_.file("p0.png")));
  ASSERT_TRUE(writePng(solid(10, 10), dir_.file("p1.png")));
  auto cache = makeCache(1);
  // Room for a single picture, so the arrival of p1 must push out p0, which nothing holds.
  cache->setBudget(400);
  ASSERT_NE(cache->addImage("p0.png"), nullptr);
  std::shared_ptr<Texture> got;
  cache->addImageAsync("p1.png", [&](std::shared_ptr<Texture> t) { got = std::move(t); });
  settle();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(cache->getTextureForKey("p0.png"), nullptr);
  EXPECT_EQ(cache->getTextureForKey("p1.png"), got);
  EXPECT_EQ(cache->budgetedBytes(), 400u);
}

TEST_F(TextureCacheTest, DownloadedPicturesStayOutOfTheBudgetAndGoWithTheirPage) {
  std::filesystem::create_directories(dir_.file("pages"));
  // PNG data under a .jpg name: the load below succeeds, so the format is not taken from the
  // extension.
  ASSERT_TRUE(writePng(solid(10, 10), dir_.file("pages/1.jpg")));
  ASSERT_TRUE(writePng(solid(10, 10), dir_.file("p0.png")));
  auto cache = makeCache(1);
  cache->setDownloadRoot(dir_.file("pages/"));
  cache->setBudget(400);
  auto page = cache->addImage("pages/1.jpg");
  ASSERT_NE(page, nullptr);
  auto shipped = cache->addImage("p0.png");
  ASSERT_NE(shipped, nullptr);
  // The two totals are kept apart. Counted together they would be 800 bytes, twice the budget.
  EXPECT_EQ(cache->budgetedBytes(), 400u);
  EXPECT_EQ(cache->downloadedBytes(), 400u);
  EXPECT_NE(cache->getTextureForKey("pages/1.jpg"), nullptr) << "not let go for the budget";
  // While its page shows, the picture stays; once the page is gone, so is the picture.
  cache->releaseUnused();
  EXPECT_EQ(cache->getTextureForKey("pages/1.jpg"), page);
  page.reset();
  shipped.reset();
  // Now neither picture is held. The downloaded one goes at once, whatever the budget, while the
  // other one stays because its 400 bytes still fit.
  cache->releaseUnused();
  EXPECT_EQ(cache->getTextureForKey("pages/1.jpg"), nullptr);
  EXPECT_EQ(cache->downloadedBytes(), 0u);
  EXPECT_NE(cache->getTextureForKey("p0.png"), nullptr) << "within the budget, kept";
}

}  // namespace
}  // namespace wf::engine
