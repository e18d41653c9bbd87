#include "engine/automation/script_stepper.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// A headless engine with one empty scene, its trace written nowhere: the stepper's expectations
// read the lines all the same.
struct Rig {
  test::ScratchDir dir;
  std::unique_ptr<Engine> engine;

  Rig() {
    EngineOptions options;
    options.headless = true;
    options.writablePath = dir.path();
    std::string error;
    engine = Engine::create(options, error);
    EXPECT_NE(engine, nullptr) << error;
    if (!engine) return;
    engine->director().setAnimationInterval(1.0 / 30);
    auto scene = Scene::create();
    scene->setName("Stage");
    engine->director().runWithScene(std::move(scene));
  }

  // Steps the script to its end (a few hundred frames at most); its outcome.
  ScriptOutcome run(const std::string& text, double pingAt = -1) {
    ScriptParseResult parsed = parseScript(text);
    EXPECT_TRUE(parsed.ok) << parsed.errorLine << ": " << parsed.error;
    ScriptStepper stepper(*engine, parsed.commands, "s.txt");
    for (int i = 0; i < 600 && !stepper.finished(); ++i) {
      if (pingAt >= 0 && engine->appTime() >= pingAt) {
        engine->trace().record("ping", {{"n", Value(1)}});
        pingAt = -1;
      }
      stepper.frame();
    }
    EXPECT_TRUE(stepper.finished());
    return stepper.outcome();
  }
};

// The browser steps the same expectations runScript checks: a line that comes in time, one that
// never does, a line that must not have been written, and a row of the settings database.
TEST(ScriptStepperTest, ExpectationsAreCheckedAsTheBlockingRunnerChecksThem) {
  struct Case {
    const char* script;
    double pingAt;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"wait 0.2\nexpect-trace ping n=1 2\nexpect-no-trace ping n=2\n", 1.0, kExitOk, ""},
      {"wait 1\nexpect-no-trace ping\n", 0.5, kExitScriptFailed,
       "s.txt:2: expect-no-trace ping: written: "},
      {"expect-trace ping n=2 0.5\n", 0.1, kExitScriptFailed,
       "s.txt:1: expect-trace ping n=2: no such line within 0.5 s; last lines written:"},
      {"expect-row \"SELECT 7\" 7\n", -1, kExitOk, ""},
      {"wait 0.1\nexpect-row \"SELECT 7\" 8\n", -1, kExitScriptFailed,
       "s.txt:2: expect-row \"SELECT 7\": expected '8', got '7'"},
  };
  for (const Case& c : cases) {
    Rig rig;
    ASSERT_TRUE(rig.engine);
    const ScriptOutcome outcome = rig.run(c.script, c.pingAt);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.script << outcome.message;
    EXPECT_EQ(outcome.message.rfind(c.message, 0), 0u) << c.script << outcome.message;
  }
}

// An expect-trace waits out its time in app time, not a frame more.
TEST(ScriptStepperTest, AnExpectTraceFailsWhenItsTimeIsUp) {
  Rig rig;
  ASSERT_TRUE(rig.engine);
  const ScriptOutcome outcome = rig.run("expect-trace ping 3\n");
  EXPECT_EQ(outcome.exitCode, kExitScriptFailed);
  EXPECT_GE(rig.engine->appTime(), 3.0 - 1e-6);
  EXPECT_LT(rig.engine->appTime(), 3.0 + 2.0 / 30);
}

}  // namespace
}  // namespace wf::engine
