/*
 * Feeds script text and argument lists to two parsers and compares the result, or the reported
 * error, with what is expected. A script is read line by line into commands that hold a kind,
 * numbers or text, and the line they came from; one bad line leaves no commands at all. Command
 * line options are laid over a set of defaults, and a refused list has to leave a message.
 */
#include "engine/automation/script.h"

#include <gtest/gtest.h>

#include "engine/automation/command_line.h"

namespace wf::engine {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptTest, ParsesEveryCommand) {
  auto r = parseScript(
      "# a comment\n"
      "\n"
      "wait 1.5\n"
      "tap 50 32\n"
      "drag 10 20 30 40 0.5\r\n"
      "key back\n"
      "  type  hello world \n"
      "until-scene MenuSence\n"
      "until-scene BookMenuSence 3\n"
      "expect-scene MenuSence\n"
      "screenshot out dir/shot.png\n"
      "quit\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.commands.size(), 10u);
  EXPECT_EQ(r.commands[0].kind, Kind::Wait);
  EXPECT_EQ(r.commands[0].numbers, (std::vector<double>{1.5}));
  EXPECT_EQ(r.commands[0].line, 3);
  EXPECT_EQ(r.commands[1].numbers, (std::vector<double>{50, 32}));
  // The drag line ends in \r\n, and the carriage return must not be taken as part of the last
  // number.
  EXPECT_EQ(r.commands[2].numbers, (std::vector<double>{10, 20, 30, 40, 0.5}));
  EXPECT_EQ(r.commands[3].text, "back");
  EXPECT_EQ(r.commands[4].kind, Kind::Type);
  // Spaces around the text are trimmed, while the one between the two words stays.
  EXPECT_EQ(r.commands[4].text, "hello world");
  // No number was given for this until-scene, so the default of 10 applies; the next one gives 3.
  EXPECT_EQ(r.commands[5].numbers, (std::vector<double>{10}));
  EXPECT_EQ(r.commands[6].numbers, (std::vector<double>{3}));
  EXPECT_EQ(r.commands[7].kind, Kind::ExpectScene);
  EXPECT_EQ(r.commands[8].text, "out dir/shot.png");
  EXPECT_EQ(r.commands[9].kind, Kind::Quit);
}

TEST(ScriptTest, MalformedLinesNameTheirLine) {
  const std::pair<const char*, int> cases[] = {
      {"jump 1\n", 1},
      {"wait\n", 1},
      {"wait -1\n", 1},
      {"wait 1s\n", 1},
      {"tap 10\n", 1},
      {"tap 10 20 30\n", 1},
      {"wait 1\ndrag 1 2 3 4\n", 2},
      {"key escape\n", 1},
      {"key\n", 1},
      {"# ok\ntype\n", 2},
      {"until-scene\n", 1},
      {"until-scene A B\n", 1},
      {"expect-scene\n", 1},
      {"screenshot\n", 1},
      {"quit now\n", 1},
      {"wait nan\n", 1},
  };
  for (const auto& [source, line] : cases) {
    SCOPED_TRACE(source);
    auto r = parseScript(source);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorLine, line);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.commands.empty());
  }
}

TEST(ScriptTest, EmptyScriptIsFine) {
  auto r = parseScript("");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.commands.empty());
}

TEST(CommandLineTest, OptionsOverrideTheDefaults) {
  CommandLine defaults;
  defaults.resources = "/res";
  defaults.contentUrl = "http://c";
  const char* argv[] = {
      "wordfinch", "--headless", "--size", "320x480",       "--writable", "/w",    "--script",
      "s.txt",     "--trace",    "-",      "--account-url", "http://a",   "--now", "1780000000"};
  CommandLine out;
  std::string error;
  ASSERT_TRUE(parseCommandLine(14, argv, defaults, out, error)) << error;
  EXPECT_TRUE(out.headless);
  EXPECT_EQ(out.width, 320);
  EXPECT_EQ(out.height, 480);
  EXPECT_EQ(out.resources, "/res");
  EXPECT_EQ(out.writable, "/w");
  EXPECT_EQ(out.script, "s.txt");
  EXPECT_EQ(out.trace, "-");
  EXPECT_EQ(out.contentUrl, "http://c");
  EXPECT_EQ(out.accountUrl, "http://a");
  EXPECT_EQ(out.now, 1780000000);
  // Without --now the launch time is left to the system.
  const char* plain[] = {"wordfinch", "--headless"};
  // out still holds the time from the first call, so the parse has to start again from the
  // defaults for now to end up empty.
  ASSERT_TRUE(parseCommandLine(2, plain, defaults, out, error)) << error;
  EXPECT_FALSE(out.now.has_value());
}

TEST(CommandLineTest, BadOptionsAreRefused) {
  const std::vector<std::vector<const char*>> cases = {
      {"wordfinch", "--bogus"},
      {"wordfinch", "--size"},
      {"wordfinch", "--size", "480"},
      {"wordfinch", "--size", "0x800"},
      {"wordfinch", "--size", "480x800x2"},
      {"wordfinch", "--trace"},
      {"wordfinch", "--now"},
      {"wordfinch", "--now", "soon"},
      {"wordfinch", "--now", "-5"},
      {"wordfinch", "--now", "12s"},
      {"wordfinch", "--now", "inf"},
  };
  for (const auto& argv : cases) {
    CommandLine out;
    std::string error;
    // The vectors have no null pointer after the last argument, so the parser must stop by the
    // count, as when --size comes last without a value.
    EXPECT_FALSE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), {}, out, error))
        << argv.back();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace wf::engine
