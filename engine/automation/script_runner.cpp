/*
 * Plays a parsed script against the engine through one Driver, a command at a time in script
 * order. A failing command returns at once, with the script name and line in the message. The
 * operands are read by position without a check, so the commands must have the shape parseScript
 * gives them.
 */
#include "engine/automation/script_runner.h"

#include "engine/automation/driver.h"
#include "engine/engine.h"

namespace wf::engine {

ScriptOutcome runScript(Engine& engine, const std::vector<ScriptCommand>& commands,
                        const std::string& scriptName) {
  Driver driver(engine);
  auto fail = [&](const ScriptCommand& c, const std::string& why) {
    return ScriptOutcome{kExitScriptFailed, scriptName + ":" + std::to_string(c.line) + ": " + why};
  };
  for (const ScriptCommand& c : commands) {
    // The app may end during an earlier command; what is left of the script is then skipped and
    // counts as success.
    if (driver.ended()) break;
    using Kind = ScriptCommand::Kind;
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
        driver.key(c.text == "back"     ? KeyCode::Back
                   : c.text == "return" ? KeyCode::Return
                                        : KeyCode::Backspace);
        break;
      case Kind::Type:
        if (!driver.type(c.text)) return fail(c, "type: no edit box has the focus");
        break;
      case Kind::UntilScene:
        if (!driver.untilScene(c.text, c.numbers[0])) {
          // False can also mean that the app ended while waiting, which is not a failure, so this
          // is asked before the scene name is reported.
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
      case Kind::Screenshot: {
        std::string error;
        if (!driver.screenshot(c.text, error)) return fail(c, "screenshot: " + error);
        break;
      }
      case Kind::Quit:
        driver.quit();
        break;
    }
  }
  return {kExitOk, {}};
}

}  // namespace wf::engine
