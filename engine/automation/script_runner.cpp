/*
 * Runs a parsed script from start to end in one blocking call. runScript walks the commands in
 * order and hands each to a Driver, which runs the app's frames, while a TraceLog attached to the
 * engine's trace gathers lines for the trace expectations. The first failure returns at once with
 * file, line and reason. The three failure-text functions only compare and describe, so another
 * way of running scripts can report in the same words.
 */
#include "engine/automation/script_runner.h"

#include <cstdio>

#include "engine/automation/driver.h"
#include "engine/automation/trace_log.h"
#include "engine/engine.h"
#include "engine/storage/row_query.h"

namespace wf::engine {

namespace {

// A failed expect-trace shows this many of the last lines written.
constexpr std::size_t kLinesShown = 5;

std::string describeExpectation(const ScriptCommand& c) {
  std::string out =
      (c.kind == ScriptCommand::Kind::ExpectTrace ? "expect-trace " : "expect-no-trace ") + c.text;
  for (const auto& [key, value] : c.fields) out += " " + key + "=" + value;
  return out;
}

// %g drops trailing zeros, so limits read as 10 or 2.5, where std::to_string would give 10.000000.
std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

// Reads numbers[0] unless the app ended, so the command must carry its limit, as parseScript
// ensures. A result reads like: expect-trace start id=3: no such line within 10 s; last lines
// written: a | b.
std::string expectTraceFailure(const ScriptCommand& c, const TraceLog& log, bool ended) {
  std::string why =
      describeExpectation(c) + ": no such line " +
      (ended ? std::string("before the app ended") : "within " + seconds(c.numbers[0]) + " s");
  // One line still, as every failure: the last lines written follow, " | " between.
  why += "; last lines written:";
  std::string sep = " ";
  for (const std::string& line : log.lastLines(kLinesShown)) {
    why += sep + line;
    sep = " | ";
  }
  return why;
}

// Looks once at what has been written so far and does not wait, so a line written later goes
// unnoticed.
std::string expectNoTraceFailure(const ScriptCommand& c, const TraceLog& log) {
  std::string seen = log.find(c.text, c.fields);
  return seen.empty() ? std::string() : describeExpectation(c) + ": written: " + seen;
}

std::string expectRowFailure(const Engine& engine, const ScriptCommand& c) {
  RowQueryResult row = queryFirstCell(engine.settingsPath(), c.text);
  if (!row.ok) return "expect-row \"" + c.text + "\": " + row.error;
  // A cell without a value compares as empty text, so an expected "" also accepts NULL. Only the
  // failure text below tells no row, NULL and a value apart.
  if (row.value.value_or("") == c.value) return {};
  std::string got = row.noRow ? "no row" : row.value ? "'" + *row.value + "'" : "NULL";
  return "expect-row \"" + c.text + "\": expected '" + c.value + "', got " + got;
}

ScriptOutcome runScript(Engine& engine, const std::vector<ScriptCommand>& commands,
                        const std::string& scriptName) {
  Driver driver(engine);
  TraceLog log;
  // Declared after log and so destroyed before it: the log outlives the object that was given a
  // reference to it.
  ObservedTrace observed(engine.trace(), log);
  auto fail = [&](const ScriptCommand& c, const std::string& why) {
    // Commands from loadScript carry their own file, so an error in a fragment names the fragment;
    // those from a bare source fall back to scriptName.
    const std::string& file = c.file.empty() ? scriptName : c.file;
    return ScriptOutcome{kExitScriptFailed, file + ":" + std::to_string(c.line) + ": " + why};
  };
  for (const ScriptCommand& c : commands) {
    using Kind = ScriptCommand::Kind;
    // Once the app has ended only what it left behind is still checked: its trace and rows.
    if (driver.ended() && c.kind != Kind::ExpectTrace && c.kind != Kind::ExpectNoTrace &&
        c.kind != Kind::ExpectRow)
      continue;
    switch (c.kind) {
      case Kind::Wait:
        driver.wait(c.numbers[0]);
        break;
      case Kind::Tap:
        driver.tap(c.numbers[0], c.numbers[1]);
        break;
      case Kind::Drag:
        driver.drag(c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4]);
        break;
      case Kind::Key:
        // parseScript lets through just three key names, so what is neither back nor return is
        // backspace.
        driver.key(c.text == "back"     ? KeyCode::Back
                   : c.text == "return" ? KeyCode::Return
                                        : KeyCode::Backspace);
        break;
      case Kind::Type:
        if (!driver.type(c.text)) return fail(c, "type: no edit box has the focus");
        break;
      case Kind::UntilScene:
        if (!driver.untilScene(c.text, c.numbers[0])) {
          if (driver.ended()) return {kExitOk, {}};
          return fail(c, "until-scene " + c.text + ": running scene is '" +
                             engine.director().getRunningSceneName() + "'");
        }
        break;
      case Kind::ExpectScene:
        if (!driver.expectScene(c.text)) {
          return fail(c, "expect-scene " + c.text + ": running scene is '" +
                             engine.director().getRunningSceneName() + "'");
        }
        break;
      case Kind::ExpectTrace:
        // Unlike until-scene, an app that ends first has not shown what was expected.
        if (!driver.until([&] { return log.take(c.text, c.fields); }, c.numbers[0]))
          return fail(c, expectTraceFailure(c, log, driver.ended()));
        break;
      case Kind::ExpectNoTrace:
        if (std::string why = expectNoTraceFailure(c, log); !why.empty()) return fail(c, why);
        break;
      case Kind::ExpectRow:
        if (std::string why = expectRowFailure(engine, c); !why.empty()) return fail(c, why);
        break;
      case Kind::Call:
        // loadScript puts the fragment's own commands in a call's place.
        return fail(c, "call " + c.text + ": the fragment was not loaded");
      case Kind::Screenshot: {
        std::string error;
        if (!driver.screenshot(c.text, error)) return fail(c, "screenshot: " + error);
        break;
      }
      case Kind::Quit:
        // The loop goes on after quit, so trace and row expectations placed below it still get
        // their check.
        driver.quit();
        break;
    }
  }
  return {kExitOk, {}};
}

}  // namespace wf::engine
