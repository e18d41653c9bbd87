/*
 * Runs the wordfinch program as a child process and judges it by its exit status, standard error,
 * trace lines and the files it leaves. Most tests hand a script to CliRun, whose trace comes back
 * on standard output, where countEvents picks lines out by their fields. The writable folder
 * belongs to the CliRun object, so two runs on one object share stored settings, while a new
 * object starts without them. The statuses told apart are 0 for a finished run, 2 for bad options,
 * 3 for a failed script and 128 plus the signal number for a run stopped from outside.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/image.h"
#include "engine/storage/settings_store.h"
#include "support/app_harness.h"
#include "support/process.h"

namespace wf {
namespace {

// Under the leak checker with a suppressions file the child would list the suppressions it
// used on standard error, which is not the app's output.
void quietLeakCheckerInChildren() {
  const char* current = std::getenv("LSAN_OPTIONS");
  // Adds to the caller's options instead of replacing them, so a suppressions file named there
  // stays in force: "suppressions=x" becomes "suppressions=x:print_suppressions=0".
  std::string options = current ? std::string(current) + ":" : std::string();
  // Every CliRun calls this function; finding its own earlier addition here keeps the variable
  // from growing with each one.
  if (options.find("print_suppressions=0") != std::string::npos) return;
  // The last argument lets setenv overwrite; with 0 it would leave an existing value as it was.
  setenv("LSAN_OPTIONS", (options + "print_suppressions=0").c_str(), 1);
}

struct CliRun {
  // The environment has to be settled before the first child starts, because a child takes its
  // copy at launch.
  CliRun() {
    quietLeakCheckerInChildren();
    test::writeEveryInterfacePicture(resources);
  }
  test::FixtureResources resources;
  test::ScratchDir scratch;

  // Each call writes its script as s.txt again, and the tests match that path at the start of a
  // failure message. Calls on one object also reuse data/, which lets a second run meet the
  // settings of the first.
  test::ProcessResult run(const std::string& script, std::vector<std::string> extra = {}) {
    std::string scriptPath = scratch.write("s.txt", script);
    std::vector<std::string> argv = {std::string(WF_TEST_BINARY_DIR) + "/wordfinch",
                                     "--headless",
                                     "--resources",
                                     resources.path(),
                                     "--writable",
                                     scratch.file("data/"),
                                     "--script",
                                     scriptPath,
                                     "--trace",
                                     "-"};
    // Extras come last: the test that passes a second --writable counts on it winning over the
    // data/ folder given above.
    argv.insert(argv.end(), extra.begin(), extra.end());
    return test::runProcess(argv, scratch.path());
  }
};

// Lines of a trace printed to standard output that hold all the fields.
int countEvents(const std::string& out,
                std::initializer_list<std::pair<std::string, engine::Value>> fields) {
  int n = 0;
  // A match adds 1 through the conversion from bool.
  for (const auto& event : test::parseJsonLines(out)) n += test::hasFields(event, fields);
  return n;
}

TEST(AutomationCliTest, ScriptWaitsForTheMenuTakesAScreenshotAndExitsZero) {
  CliRun cli;
  std::string shot = cli.scratch.file("menu.png");
  auto r = cli.run(
      "# reach the shelf\nuntil-scene MenuSence\nexpect-scene MenuSence\nwait 0.5\nscreenshot " +
      shot + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countEvents(r.out, {{"ev", "scene"}, {"name", "LoadingSence"}}), 1) << r.out;
  EXPECT_EQ(countEvents(r.out, {{"ev", "scene"}, {"name", "MenuSence"}}), 1) << r.out;
  auto image = engine::decodeImageFile(shot);
  // Stops the test here on a missing or unreadable picture, since the lines below dereference it.
  ASSERT_TRUE(image.has_value());
  // No --size was given, so this is also the check of the default window, 480 by 800.
  EXPECT_EQ(image->width, 480);
  EXPECT_EQ(image->height, 800);
}

TEST(AutomationCliTest, SizeOptionSetsTheWindow) {
  CliRun cli;
  std::string shot = cli.scratch.file("small.png");
  auto r = cli.run("until-scene MenuSence\nscreenshot " + shot + "\n", {"--size", "240x400"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto image = engine::decodeImageFile(shot);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 240);
  EXPECT_EQ(image->height, 400);
}

TEST(AutomationCliTest, NowFixesTheTimeOfDayTheAppReads) {
  // The shelf names a new user by the time of day in seconds, written at app time 0.
  for (const char* now : {"1780000000", "1780000000.9", "86400"}) {
    SCOPED_TRACE(now);
    // A fresh folder for each time, because only a new user is given a name.
    CliRun cli;
    auto r = cli.run("until-scene MenuSence\n", {"--now", now});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without a dot find gives npos, and substr then keeps the whole text.
    std::string seconds = std::string(now).substr(0, std::string(now).find('.'));
    EXPECT_EQ(countEvents(r.out, {{"ev", "setting"}, {"key", "user_id"}, {"value", seconds}}), 1)
        << r.out;
  }
}

TEST(AutomationCliTest, FailuresExitThreeWithOneLineNamingTheScriptLine) {
  // Each script is paired with the number of its failing line, as it must stand right after the
  // script's path in the message. Where the number is 2, the first line has to pass.
  const std::pair<const char*, const char*> cases[] = {
      {"wait 0.1\nfly away\n", ":2: "},
      {"until-scene MenuSence\nexpect-scene BookMenuSence\n", ":2: "},
      {"until-scene NoSuchSence 1\n", ":1: "},
      {"until-scene MenuSence\ntype hello\n", ":2: "},
      {"until-scene MenuSence\nexpect-trace gate-ask 1 # none asked\n", ":2: "},
      {"until-scene MenuSence\nexpect-row \"SELECT value FROM settings WHERE key = 'x'\" 1\n",
       ":2: "},
  };
  for (const auto& [script, where] : cases) {
    SCOPED_TRACE(script);
    CliRun cli;
    auto r = cli.run(script);
    EXPECT_EQ(r.exitCode, 3);
    // rfind with position 0 can match only at the very start, so this asks that the message begin
    // with the path and line.
    EXPECT_EQ(r.err.rfind(cli.scratch.file("s.txt") + where, 0), 0u) << r.err;
    // Just one line break is allowed on standard error, so additional output from a leak checker
    // would fail this too; that is why CliRun quiets it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(AutomationCliTest, AFailedExpectationNamesWhatItWantedAndTheLastLinesWritten) {
  CliRun cli;
  std::filesystem::create_directory(cli.scratch.file("lib"));
  cli.scratch.write("lib/shelf.txt", "until-scene MenuSence\nexpect-trace scene name=Nowhere 1\n");
  // The call and the failing expectation are both the second line of their files, so only the path
  // in the message shows that the called file is the one named.
  auto r = cli.run("wait 0.1\ncall lib/shelf.txt\n");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(
      r.err.rfind(cli.scratch.file("lib/shelf.txt") + ":2: expect-trace scene name=Nowhere", 0), 0u)
      << r.err;
  // The error output must quote trace lines already written, here the shelf's arrival, which tells
  // a reader what did happen.
  EXPECT_NE(r.err.find(R"({"t":0,"ev":"scene","name":"MenuSence"})"), std::string::npos) << r.err;
  // The trace seen by the expectation is the app's own, whether or not --trace writes it.
  r = cli.run("expect-trace scene name=MenuSence\nexpect-trace scene name=MenuSence 1\n");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(r.err.rfind(cli.scratch.file("s.txt") + ":2: ", 0), 0u) << r.err;
}

TEST(AutomationCliTest, TheAppEndingItselfBeforeTheScriptIsThroughExitsZero) {
  CliRun cli;
  // The main menu's back key ends the app; the lines after it never run.
  auto r = cli.run("until-scene MenuSence\nkey back\nexpect-scene Nowhere\n");
  // Had the last script line run, no scene called Nowhere would have been found and the status
  // would be 3; 0 shows that the script was dropped.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countEvents(r.out, {{"ev", "end"}}), 1) << r.out;
}

TEST(AutomationCliTest, QuitEndsTheRun) {
  CliRun cli;
  // The impossible expectation after quit works as a tripwire, as in the test above.
  auto r = cli.run("quit\nexpect-scene Nowhere\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countEvents(r.out, {{"ev", "end"}}), 1) << r.out;
}

// The search resumes one character after each match, so overlapping ones count too: "aa" is found
// twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A valid store of an earlier run, then held by another connection with a lock that lets no
// one else read it: the run waits, then goes on with the stored values and leaves the file be.
TEST(AutomationCliTest, AStoreHeldByAnotherProcessIsNotAFirstStart) {
  CliRun cli;
  // Consent given (the first dialog's agree button), so the next start counts a menu build.
  ASSERT_EQ(cli.run("until-scene MenuSence\ntap 68 22\n").exitCode, 0);
  const std::string path = cli.scratch.file("data/settings.sqlite");
  std::string userId;
  {
    // The block ends this store's life before the file's bytes are taken and the lock is
    // requested; a connection of the test's own must not stand in the way of either.
    std::string error;
    auto store = engine::SettingsStore::open(path, error);
    userId = store->getString("user_id", "");
    ASSERT_FALSE(userId.empty()) << error;
    // A known starting count, so that a write by the held run would show in the comparison at the
    // end.
    ASSERT_EQ(store->getInt("appUseTime_new", 0), 1);
  }
  const std::string before = test::readFileBytes(path);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. Setting the locking mode
  // first keeps readers out there as well.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  auto r = cli.run("until-scene MenuSence\n");
  // Closing rolls back the open transaction and frees the lock, which has to happen before the
  // store is opened again below.
  sqlite3_close(holder);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countOf(r.err, "settings.sqlite"), 1u) << "said once\n" << r.err;
  EXPECT_EQ(test::readFileBytes(path), before) << "the file is left as it was";
  // A file with this mark in its name would mean that the locked store had been taken for a
  // damaged one.
  for (const auto& e : std::filesystem::directory_iterator(cli.scratch.file("data"))) {
    EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << e.path();
  }
  std::string error;
  auto store = engine::SettingsStore::open(path, error);
  EXPECT_EQ(store->getString("user_id", ""), userId) << "the user id never changes";
  // Still 1: whatever the held run counted did not reach the file.
  EXPECT_EQ(store->getInt("appUseTime_new", 0), 1);
}

TEST(AutomationCliTest, AWritableRootThatIsAFileStillReachesTheShelf) {
  CliRun cli;
  // A plain file cannot hold the settings file below it, so the run has no place to store
  // anything, yet must go on and say so.
  const std::string file = cli.scratch.write("plain", "not a folder");
  auto r = cli.run("until-scene MenuSence\n", {"--writable", file});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kept in memory for this run only"), std::string::npos) << r.err;
}

TEST(AutomationCliTest, AnUnusableCatalogueIsNamedWithItsReason) {
  std::string deep;
  // Each pass wraps the text in one more array, giving 300 levels, well above the 256 named in the
  // expected reason.
  for (int i = 0; i < 300; ++i) deep = "<array>" + deep + "</array>";
  const struct {
    const char* name;
    std::string bytes;  // empty: no catalogue at all
    const char* reason;
  } cases[] = {
      // Looked up by bare name in the search paths; found nowhere, it is named as asked for.
      {"missing", "", "cannot open strings.plist: No such file or directory"},
      {"not a plist", "not a plist", "not well-formed XML"},
      {"not a dictionary", "<plist><array/></plist>", "root is not a dictionary"},
      {"too deep", "<plist>" + deep + "</plist>", "nested deeper than 256 levels"},
      {"wrong format",
       "<plist><dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
       "<key>data</key><dict/></dict></plist>",
       "\"metadata\" does not hold \"format\" = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliRun cli;
    const std::string catalogue = cli.resources.path() + "strings.plist";
    if (c.bytes.empty()) {
      std::filesystem::remove(catalogue);
    } else {
      // The temporary stream is closed at the end of this statement, so the bytes are in the file
      // before the program starts.
      std::ofstream(catalogue, std::ios::binary | std::ios::trunc) << c.bytes;
    }
    auto r = cli.run("until-scene MenuSence\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string line = "wordfinch: unusable catalogue: ";
    // Fatal on purpose: with no such line the find below would give npos, and substr would throw.
    ASSERT_EQ(countOf(r.err, line), 1u) << r.err;
    const std::string said = r.err.substr(r.err.find(line));
    const std::string first = said.substr(0, said.find('\n'));
    // The missing file is reported by its bare name, so its full path cannot be expected.
    if (!c.bytes.empty()) {
      EXPECT_NE(first.find(catalogue), std::string::npos) << first;
    }
    EXPECT_NE(first.find(c.reason), std::string::npos) << first;
  }
}

// Stopped from outside, a headless run in the middle of its script ends at once with the trace's
// last line, and with a status no finished script has.
TEST(AutomationCliTest, StopSignalsEndARunWithTheirOwnStatus) {
  for (int signal : {SIGTERM, SIGINT}) {
    CliRun cli;
    const std::string trace = cli.scratch.file("trace-" + std::to_string(signal) + ".jsonl");
    // The wait is far longer than the test takes, so the signal arrives while the script is still
    // running.
    const std::string script =
        cli.scratch.write("long.txt", "until-scene MenuSence\nwait 100000\n");
    test::BackgroundProcess app;
    // The trace goes to a file here because the test has to read it while the program is still
    // running.
    ASSERT_TRUE(app.start({std::string(WF_TEST_BINARY_DIR) + "/wordfinch", "--headless",
                           "--resources", cli.resources.path(), "--writable",
                           cli.scratch.file("data/"), "--script", script, "--trace", trace},
                          cli.scratch.file("err.txt")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The signal is held back until the shelf is in the trace, so it meets a program that is fully
    // started. The deadline is in real time and turns a start that hangs into a failure.
    while (test::readFileBytes(trace).find(R"("name":"MenuSence")") == std::string::npos) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the shelf never came";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGTERM is 15 and gives 143; SIGINT is 2 and gives 130.
    EXPECT_EQ(app.stopWithin(signal, 20), 128 + signal)
        << test::readFileBytes(cli.scratch.file("err.txt"));
    // Trailing line breaks are stripped first, or the text after the last break would be empty. If
    // no break is left, npos + 1 wraps to 0 and the whole text is taken as the last line.
    std::string lines = test::readFileBytes(trace);
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    EXPECT_NE(lines.substr(lines.rfind('\n') + 1).find(R"("ev":"end")"), std::string::npos)
        << "signal " << signal << ": " << lines.substr(lines.size() > 300 ? lines.size() - 300 : 0);
    // The stored settings were closed, not left mid-write: the next run reads them.
    auto next = cli.run("until-scene MenuSence\nquit\n");
    EXPECT_EQ(next.exitCode, 0) << next.err;
  }
}

TEST(AutomationCliTest, BadOptionsExitTwo) {
  CliRun cli;
  // Started directly, without --headless or a script, so the refusal cannot depend on them. The
  // CliRun supplies the scratch folder and the quieted leak checker.
  auto r = test::runProcess({std::string(WF_TEST_BINARY_DIR) + "/wordfinch", "--size", "big"},
                            cli.scratch.path());
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
}  // namespace wf
