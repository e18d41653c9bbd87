/*
 * Checks the script parser, the loader that splices called scripts into one list, and the
 * command-line parser, without starting an engine. parseScript turns a text into commands with
 * kind, line, text, numbers, fields and value. loadScript starts from a path, fetches texts
 * through a ScriptReader and follows their call lines, so its tests serve files from a map in
 * memory. A failed parse or load leaves no commands behind: a script is taken whole or not at all.
 * The command-line tests pass a struct of defaults beside the arguments and read the result from a
 * separate struct.
 */
#include "engine/automation/script.h"

#include <gtest/gtest.h>

#include <map>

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
  // This script line ends in \r\n. The carriage return must not stick to the last number, or 0.5
  // would be refused as 1s is.
  EXPECT_EQ(r.commands[2].numbers, (std::vector<double>{10, 20, 30, 40, 0.5}));
  EXPECT_EQ(r.commands[3].text, "back");
  EXPECT_EQ(r.commands[4].kind, Kind::Type);
  EXPECT_EQ(r.commands[4].text, "hello world");
  // No time follows the scene name, so the default of 10 is filled in; the next command's written
  // 3 replaces it.
  EXPECT_EQ(r.commands[5].numbers, (std::vector<double>{10}));
  EXPECT_EQ(r.commands[6].numbers, (std::vector<double>{3}));
  EXPECT_EQ(r.commands[7].kind, Kind::ExpectScene);
  // The path may hold a blank without quotes.
  EXPECT_EQ(r.commands[8].text, "out dir/shot.png");
  EXPECT_EQ(r.commands[9].kind, Kind::Quit);
}

// The number beside a source is its bad line, counted from 1. Even the good "wait 1" before a bad
// drag must leave no command.
TEST(ScriptTest, MalformedLinesNameTheirLine) {
  // Some near misses need a rule of their own: nan is a number to the C library, an expect-trace
  // time must come last and unquoted, an opened quote must be closed, and expect-no-trace takes no
  // time.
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
      {"expect-trace\n", 1},
      {"expect-trace answer right\n", 1},
      {"expect-trace answer 5 right=true\n", 1},
      {"expect-trace answer =true\n", 1},
      {"expect-trace answer -1\n", 1},
      {"expect-trace answer \"5\"\n", 1},
      {"expect-trace answer typed=\"a b\n", 1},
      {"expect-row\n", 1},
      {"expect-row \"SELECT 1\"\n", 1},
      {"expect-row \"SELECT 1\" 1 2\n", 1},
      {"expect-row \"\" 1\n", 1},
      {"expect-no-trace\n", 1},
      {"expect-no-trace end 1\n", 1},
      {"call\n", 1},
      {"call a.txt b.txt\n", 1},
      {"wait # no seconds\n", 1},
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

// A # after a blank or tab and outside quotes ends the line. The one in a#1.png has no blank
// before it and stays in the path. For type the # belongs to the text to be typed, so nothing is
// cut.
TEST(ScriptTest, CommentsFollowAnyCommandButType) {
  auto r = parseScript(
      "wait 1 # a second\n"
      "tap 50 32\t# the middle\n"
      "key back # leave\n"
      "type hello # world\n"
      "until-scene MenuSence 3 # the shelf\n"
      "screenshot out dir/a#1.png # the frame\n"
      "expect-row \"SELECT '#' || 1\" \"#1\" # a # in quotes is text\n"
      "quit # done\n");
  ASSERT_TRUE(r.ok) << r.errorLine << ": " << r.error;
  ASSERT_EQ(r.commands.size(), 8u);
  EXPECT_EQ(r.commands[0].numbers, (std::vector<double>{1}));
  EXPECT_EQ(r.commands[1].numbers, (std::vector<double>{50, 32}));
  EXPECT_EQ(r.commands[2].text, "back");
  EXPECT_EQ(r.commands[3].text, "hello # world");
  EXPECT_EQ(r.commands[4].numbers, (std::vector<double>{3}));
  EXPECT_EQ(r.commands[5].text, "out dir/a#1.png");
  EXPECT_EQ(r.commands[6].text, "SELECT '#' || 1");
  // The first quoted part becomes text and the second value. Both lose their quotes and keep their
  // #.
  EXPECT_EQ(r.commands[6].value, "#1");
  EXPECT_EQ(r.commands[7].kind, Kind::Quit);
}

TEST(ScriptTest, ExpectationsTakeFieldsQuotesAndATimeLimit) {
  auto r = parseScript(
      "expect-trace gate-ask\n"
      "expect-trace answer right=true word=purple 30\n"
      "expect-trace answer typed=\"good bye\" word=\"a=b\" \"x y\"=1\n"
      "expect-row \"SELECT value FROM settings WHERE key = 'currentBookNo'\" 1\n"
      "expect-row \"SELECT \\\"box\\\" FROM notebook\" \"\"\n"
      "call lib/consent.txt\n"
      "expect-no-trace effect file=ef_btn.mp3\n");
  ASSERT_TRUE(r.ok) << r.errorLine << ": " << r.error;
  ASSERT_EQ(r.commands.size(), 7u);
  using Fields = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(r.commands[0].kind, Kind::ExpectTrace);
  EXPECT_EQ(r.commands[0].text, "gate-ask");
  EXPECT_TRUE(r.commands[0].fields.empty());
  // With no limit written, expect-trace gets the same default of 10 as until-scene.
  EXPECT_EQ(r.commands[0].numbers, (std::vector<double>{10}));
  EXPECT_EQ(r.commands[1].fields, (Fields{{"right", "true"}, {"word", "purple"}}));
  // A bare number at the end is the time limit and does not show up among the fields.
  EXPECT_EQ(r.commands[1].numbers, (std::vector<double>{30}));
  // The first = parts name from value, so word="a=b" gives the name word and the value a=b. Quotes
  // let a name hold a blank too.
  EXPECT_EQ(r.commands[2].fields, (Fields{{"typed", "good bye"}, {"word", "a=b"}, {"x y", "1"}}));
  EXPECT_EQ(r.commands[3].kind, Kind::ExpectRow);
  EXPECT_EQ(r.commands[3].text, "SELECT value FROM settings WHERE key = 'currentBookNo'");
  EXPECT_EQ(r.commands[3].value, "1");
  // Past the C++ escapes the parser sees \"box\" here: a backslash before a quote inside quotes
  // yields the quote itself.
  EXPECT_EQ(r.commands[4].text, "SELECT \"box\" FROM notebook");
  // An empty quoted value is a valid expectation, while an empty query is refused among the
  // malformed lines.
  EXPECT_EQ(r.commands[4].value, "");
  EXPECT_EQ(r.commands[5].kind, Kind::Call);
  EXPECT_EQ(r.commands[5].text, "lib/consent.txt");
  EXPECT_EQ(r.commands[6].kind, Kind::ExpectNoTrace);
  EXPECT_EQ(r.commands[6].fields, (Fields{{"file", "ef_btn.mp3"}}));
  // No default is filled in: a time limit has no place in this command.
  EXPECT_TRUE(r.commands[6].numbers.empty());
}

// Scripts in memory, by path.
struct Files {
  std::map<std::string, std::string> files;
  // The returned reader keeps this object's address, so the Files must outlive it. For an unknown
  // path it returns false and leaves out untouched, which loadScript reports as a script it cannot
  // read.
  ScriptReader reader() const {
    return [this](const std::string& path, std::string& out) {
      auto it = files.find(path);
      if (it == files.end()) return false;
      out = it->second;
      return true;
    };
  }
};

// A call is resolved against the folder of the file that holds it: lib/a.txt is looked up from /t,
// but b.txt inside it from /t/lib. The call line gives no command of its own, so four commands
// come out of the three files.
TEST(ScriptLoadTest, CallsPutTheFragmentInPlaceAndCommandsKeepTheirFileAndLine) {
  Files f{{{"/t/main.txt", "wait 1\ncall lib/a.txt # shared\nquit\n"},
           {"/t/lib/a.txt", "# a\ntap 1 2\ncall b.txt\n"},
           {"/t/lib/b.txt", "key back\n"}}};
  auto r = loadScript("/t/main.txt", f.reader());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.commands.size(), 4u);
  const std::pair<std::string, int> where[] = {
      {"/t/main.txt", 1}, {"/t/lib/a.txt", 2}, {"/t/lib/b.txt", 1}, {"/t/main.txt", 3}};
  const Kind kinds[] = {Kind::Wait, Kind::Tap, Kind::Key, Kind::Quit};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.commands[i].kind, kinds[i]);
    EXPECT_EQ(r.commands[i].file, where[i].first);
    EXPECT_EQ(r.commands[i].line, where[i].second);
  }
}

TEST(ScriptLoadTest, FailuresNameTheFileAndLineAndTheCallsThatLedThere) {
  struct Case {
    std::map<std::string, std::string> files;
    std::string error;
  };
  std::string deep;
  // Cycles are found on resolved paths: ../main.txt called from /t/lib is /t/main.txt again. For
  // the depth, main and d to j make 8 nested files and k would be the ninth, so the call in j.txt
  // is refused although k.txt is well formed.
  const Case cases[] = {
      {{{"/t/main.txt", "wait 1\ncall a.txt\n"}, {"/t/a.txt", "\n\nfly\n"}},
       "/t/a.txt:3: unknown command 'fly' (called from /t/main.txt:2)"},
      {{{"/t/main.txt", "call missing.txt\n"}},
       "cannot read script /t/missing.txt (called from /t/main.txt:1)"},
      {{{"/t/main.txt", "call main.txt\n"}}, "/t/main.txt:1: call main.txt: calls itself"},
      {{{"/t/main.txt", "call lib/a.txt\n"}, {"/t/lib/a.txt", "call ../main.txt\n"}},
       "/t/lib/a.txt:1: call ../main.txt: calls itself (called from /t/main.txt:1)"},
      {{{"/t/main.txt", "call d.txt\n"},
        {"/t/d.txt", "call e.txt\n"},
        {"/t/e.txt", "call f.txt\n"},
        {"/t/f.txt", "call g.txt\n"},
        {"/t/g.txt", "call h.txt\n"},
        {"/t/h.txt", "call i.txt\n"},
        {"/t/i.txt", "call j.txt\n"},
        {"/t/j.txt", "call k.txt\n"},
        {"/t/k.txt", "wait 1\n"}},
       "/t/j.txt:1: call k.txt: calls nested deeper than 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Files f{c.files};
    auto r = loadScript("/t/main.txt", f.reader());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.commands.empty());
    // Only the start is compared, so an expected text may leave out the list of callers, as the
    // deepest case does.
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
  }
  // The same fragment called twice, one after the other, is no cycle.
  Files twice{{{"/t/main.txt", "call a.txt\ncall a.txt\n"}, {"/t/a.txt", "wait 1\n"}}};
  auto r = loadScript("/t/main.txt", twice.reader());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.commands.size(), 2u);
}

// A failed parse has no commands either, so callers must look at ok to tell an empty script from a
// bad one.
TEST(ScriptTest, EmptyScriptIsFine) {
  auto r = parseScript("");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.commands.empty());
}

// What the arguments leave out keeps its value from defaults, here resources and contentUrl. The
// first argument is the program's name and not an option.
TEST(CommandLineTest, OptionsOverrideTheDefaults) {
  CommandLine defaults;
  defaults.resources = "/res";
  defaults.contentUrl = "http://c";
  const char* argv[] = {
      "wordfinch", "--headless", "--size", "320x480",       "--writable", "/w",    "--script",
      "s.txt",     "--trace",    "-",      "--account-url", "http://a",   "--now", "1780000000"};
  CommandLine out;
  std::string error;
  // 14 is the length of argv counted by hand, so it must change along with the list.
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
  // out still holds the first parse with its time set. An empty now therefore shows that parsing
  // starts again from defaults and not from what out held.
  ASSERT_TRUE(parseCommandLine(2, plain, defaults, out, error)) << error;
  EXPECT_FALSE(out.now.has_value());
}

TEST(CommandLineTest, BadOptionsAreRefused) {
  // Values must be present, read to their end and in range: 480 lacks a height, 0x800 has no
  // width, 12s has a letter left over. inf reads as a number in the C library, so it needs its own
  // refusal.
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
    EXPECT_FALSE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), {}, out, error))
        << argv.back();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace wf::engine
