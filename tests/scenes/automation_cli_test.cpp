#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/image.h"
#include "support/app_harness.h"
#include "support/process.h"

namespace wf {
namespace {

// Under the leak checker with a suppressions file the child would list the suppressions it
// used on standard error, which is not the app's output.
void quietLeakCheckerInChildren() {
  const char* current = std::getenv("LSAN_OPTIONS");
  std::string options = current ? std::string(current) + ":" : std::string();
  if (options.find("print_suppressions=0") != std::string::npos) return;
  setenv("LSAN_OPTIONS", (options + "print_suppressions=0").c_str(), 1);
}

struct CliRun {
  CliRun() { quietLeakCheckerInChildren(); }
  test::FixtureResources resources;
  test::ScratchDir scratch;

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
    argv.insert(argv.end(), extra.begin(), extra.end());
    return test::runProcess(argv, scratch.path());
  }
};

// Lines of a trace printed to standard output that hold all the fields.
int countEvents(const std::string& out,
                std::initializer_list<std::pair<std::string, engine::Value>> fields) {
  int n = 0;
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
  ASSERT_TRUE(image.has_value());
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

TEST(AutomationCliTest, FailuresExitThreeWithOneLineNamingTheScriptLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"wait 0.1\nfly away\n", ":2: "},
      {"until-scene MenuSence\nexpect-scene BookMenuSence\n", ":2: "},
      {"until-scene NoSuchSence 1\n", ":1: "},
      {"until-scene MenuSence\ntype hello\n", ":2: "},
  };
  for (const auto& [script, where] : cases) {
    SCOPED_TRACE(script);
    CliRun cli;
    auto r = cli.run(script);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err.rfind(cli.scratch.file("s.txt") + where, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(AutomationCliTest, TheAppEndingItselfBeforeTheScriptIsThroughExitsZero) {
  CliRun cli;
  // The main menu's back key ends the app; the lines after it never run.
  auto r = cli.run("until-scene MenuSence\nkey back\nexpect-scene Nowhere\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countEvents(r.out, {{"ev", "end"}}), 1) << r.out;
}

TEST(AutomationCliTest, QuitEndsTheRun) {
  CliRun cli;
  auto r = cli.run("quit\nexpect-scene Nowhere\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countEvents(r.out, {{"ev", "end"}}), 1) << r.out;
}

TEST(AutomationCliTest, BadOptionsExitTwo) {
  CliRun cli;
  auto r = test::runProcess({std::string(WF_TEST_BINARY_DIR) + "/wordfinch", "--size", "big"},
                            cli.scratch.path());
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
}  // namespace wf
