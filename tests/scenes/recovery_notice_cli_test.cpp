// A store found damaged at start keeps what can be read, and the parent is told so once, on the
// shelf: seen from outside the real program (trace, frames, the rows kept).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/image.h"
#include "engine/storage/settings_store.h"
#include "support/app_run.h"
#include "support/json_line.h"
#include "support/process.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

constexpr long long kNoon = 1779969600;

struct AppRun {
  int exitCode = 0;
  std::vector<engine::ValueMap> trace;
};

AppRun runApp(const test::ScratchDir& scratch, const std::string& data, const std::string& name,
              const std::string& script, long long now = kNoon) {
  const std::string trace = scratch.file(name + ".jsonl");
  auto r = test::runApp(test::appArgv(data, now, scratch.write(name + ".txt", script), trace),
                        scratch.path(), trace);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return {r.exitCode, std::move(r.events)};
}

std::vector<engine::ValueMap> eventsOf(const AppRun& run, const std::string& ev) {
  return test::eventsNamed(run.trace, ev);
}

// Whether the notice's panel shows at its left part, (20 %, 50 %) of the window: white there.
bool panelShown(const std::string& png) {
  auto image = engine::decodeImageFile(png);
  EXPECT_TRUE(image.has_value()) << png;
  if (!image) return false;
  const std::size_t i = (static_cast<std::size_t>(image->height / 2) * image->width +
                         static_cast<std::size_t>(image->width / 5)) *
                        4;
  return image->rgba[i] > 240 && image->rgba[i + 1] > 240 && image->rgba[i + 2] > 240;
}

TEST(RecoveryNoticeCliTest, ADamagedStoreIsToldOnceOnTheShelfAndKeepsTheConsent) {
  test::ScratchDir scratch;
  const std::string data = scratch.file("data/");
  // A first start: consent given, which the store keeps.
  runApp(scratch, data, "first", "until-scene MenuSence 60\ntap 68 22\nwait 1\nquit\n");
  const std::string path = data + "settings.sqlite";
  long long root = 0;
  {
    std::string error;
    auto store = engine::SettingsStore::open(path, error);
    ASSERT_TRUE(store) << error;
    std::vector<engine::SqlStatement> rows = {{"CREATE TABLE big (x TEXT)", {}}};
    for (int i = 0; i < 200; ++i)
      rows.push_back({"INSERT INTO big VALUES (?)", {std::string(300, 'b')}});
    ASSERT_TRUE(store->run(rows, error)) << error;
    std::vector<engine::SqlRow> found;
    ASSERT_TRUE(
        store->query({"SELECT rootpage FROM sqlite_master WHERE name = 'big'", {}}, found, error));
    root = engine::sqlInt(found.at(0).at(0));
  }
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((root + 5) * 4096);
    const std::string garbage(4096, '\x5a');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  // Left as a killed run leaves it, so the start checks the whole file.
  scratch.write("data/settings.sqlite-wal", std::string(100, '\x01'));

  const std::string told = scratch.file("told.png"), gone = scratch.file("gone.png"),
                    again = scratch.file("again.png");
  const AppRun second = runApp(scratch, data, "second",
                               "until-scene MenuSence 60\nwait 1\nscreenshot " + told +
                                   "\ntap 20 80\nwait 1\nscreenshot " + gone +
                                   "\ntap 40 32\nuntil-scene BookMenuSence\nwait 3\nkey back\n"
                                   "until-scene MenuSence\nwait 1\nscreenshot " +
                                   again + "\nquit\n");
  const auto notices = eventsOf(second, "store-recovered");
  ASSERT_EQ(notices.size(), 1u) << "told once, on the first shelf of the run";
  EXPECT_GT(notices[0].at("rows").asInt(), 100) << "the readable rows were kept";
  // The consent was kept: no dialog asks again.
  for (const auto& host : eventsOf(second, "host"))
    EXPECT_NE(host.at("call").asString(), "isUserAgreeYszc") << "asked again";
  // The notice is on the frame, a touch takes it away, and back on the shelf it is not there.
  EXPECT_TRUE(panelShown(told));
  EXPECT_FALSE(panelShown(gone));
  EXPECT_FALSE(panelShown(again));

  // The next start opens a sound store: nothing to tell.
  const AppRun third = runApp(scratch, data, "third", "until-scene MenuSence 60\nwait 1\nquit\n");
  EXPECT_TRUE(eventsOf(third, "store-recovered").empty());
}

// Red ink of the note between the parent area's back and export buttons.
int redInkAtTheFoot(const std::string& png) {
  auto image = engine::decodeImageFile(png);
  EXPECT_TRUE(image.has_value()) << png;
  if (!image) return 0;
  int red = 0;
  for (int y = image->height * 92 / 100; y < image->height * 96 / 100; ++y)
    for (int x = image->width * 30 / 100; x < image->width * 70 / 100; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * image->width + x) * 4;
      if (image->rgba[i] > 150 && image->rgba[i + 1] < 90 && image->rgba[i + 2] < 90) ++red;
    }
  return red;
}

// A store that cannot be written (the writable root is a file: this run's record lives in
// memory only) is said so on the parent area; a sound store's parent area says nothing of it.
TEST(RecoveryNoticeCliTest, AStoreThatCannotBeWrittenIsSaidSoOnTheParentArea) {
  test::ScratchDir scratch;
  // The digits of the first gate of a run at the scripts' default time, checked by the fragment.
  const std::string gate =
      test::readFileBytes(std::string(WF_TEST_SOURCE_DIR) + "/tests/scripts/lib/pass-gate.txt");
  ASSERT_FALSE(gate.empty());
  auto toParentArea = [&](const std::string& shot) {
    return "until-scene MenuSence 60\ntap 68 22\nwait 1\n" + gate + "wait 2\nscreenshot " + shot +
           "\nquit\n";
  };
  test::ScopedTimeZone zone("UTC");
  const std::string sound = scratch.file("sound.png"), memory = scratch.file("memory.png");
  runApp(scratch, scratch.file("data/"), "sound", toParentArea(sound), 1767225600);
  runApp(scratch, scratch.write("plain", "not a folder"), "memory", toParentArea(memory),
         1767225600);
  EXPECT_EQ(redInkAtTheFoot(sound), 0);
  EXPECT_GT(redInkAtTheFoot(memory), 20);
}

}  // namespace
}  // namespace wf
