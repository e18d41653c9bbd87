// The program in the browser: the same app as app/main.cpp, started once the stored data is
// read back from IndexedDB, its frames driven by the browser's animation frames. The page
// (tools/web/index.html) passes the settings the command line carries on the desktop.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/app_delegate.h"
#include "engine/automation/command_line.h"
#include "engine/automation/script.h"
#include "engine/automation/script_runner.h"
#include "engine/automation/script_stepper.h"
#include "engine/engine.h"
#include "scenes/loading/loading_sence.h"

namespace {

using namespace wf::engine;

// What the page was asked for: a "name=value" of the address's hash (#script=..&now=..) or
// query (?content-url=..), percent-decoded; empty when absent.
// JavaScript: clang-format would split its ===.
// clang-format off
EM_JS(char*, wf_page_parameter, (const char* where, const char* name), {
  const text = UTF8ToString(where) === "hash" ? location.hash : location.search;
  const params = new URLSearchParams(text.replace(/^[#?]/, ""));
  const value = params.get(UTF8ToString(name));
  return value === null ? 0 : stringToNewUTF8(value);
});

EM_JS(char*, wf_page_origin, (), { return stringToNewUTF8(location.origin); });
// clang-format on

std::string pageParameter(const char* where, const char* name) {
  char* value = wf_page_parameter(where, name);
  if (value == nullptr) return {};
  std::string out(value);
  std::free(value);
  return out;
}

struct WebApp {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<wf::AppDelegate> delegate;
  std::unique_ptr<ScriptStepper> script;
  std::chrono::steady_clock::time_point lastFrame;
  bool first = true;
};

// The page's exit screen, where the desktop app would end.
void showEnded(int status, const std::string& message) {
  EM_ASM(
      {
        if (Module.wfEnded) Module.wfEnded($0, UTF8ToString($1));
      },
      status, message.c_str());
}

void tick(void* arg) {
  auto& app = *static_cast<WebApp*>(arg);
  Engine& engine = *app.engine;
  auto now = std::chrono::steady_clock::now();
  if (!app.first) {
    double since = std::chrono::duration<double>(now - app.lastFrame).count();
    double limit = app.script && !app.script->finished() ? app.script->limit()
                                                         : std::numeric_limits<double>::infinity();
    double rest = engine.restSeconds(limit);
    // At rest nothing is drawn until input, a post or the next call-back is due; otherwise
    // frames keep the app's pace, whatever rate the browser's animation frames come at.
    double due = rest > 0 ? rest : engine.director().getAnimationInterval();
    if (since + 0.002 < due && !(rest > 0 && engine.hasPendingWork())) return;
    if (rest > 0) engine.noteIdleWait(since);
  }
  app.first = false;
  app.lastFrame = now;
  if (app.script && !app.script->finished()) {
    app.script->frame();
    if (app.script->finished()) {
      const ScriptOutcome& outcome = app.script->outcome();
      if (outcome.exitCode != kExitOk) std::fprintf(stderr, "%s\n", outcome.message.c_str());
      EM_ASM(
          {
            if (Module.wfScriptDone) Module.wfScriptDone($0, UTF8ToString($1));
          },
          outcome.exitCode, outcome.message.c_str());
    }
  } else {
    engine.runFrame();
  }
  if (engine.hasEnded()) {
    emscripten_cancel_main_loop();
    int status = app.script ? app.script->outcome().exitCode : kExitOk;
    app.delegate.reset();
    app.engine.reset();
    showEnded(status, "");
  }
}

// Prints a written screenshot for the page's reader: "wordfinch-screenshot NAME <base64 PNG>".
void announceScreenshot(const std::string& path) {
  EM_ASM(
      {
        const path = UTF8ToString($0);
        const bytes = FS.readFile(path);
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        console.log("wordfinch-screenshot " + path + " " + btoa(text));
      },
      path.c_str());
}

WebApp* gApp = nullptr;

}  // namespace

// Called by the page once the writable folder is read back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE int wf_web_start() {
  CommandLine defaults;
  defaults.resources = "/resources";
  defaults.writable = "/data";
  defaults.trace = "-";
  // Content and account addresses default to the page's own origin.
  char* pageOrigin = wf_page_origin();
  defaults.contentUrl = pageOrigin;
  defaults.accountUrl = pageOrigin;
  std::free(pageOrigin);

  std::vector<std::string> args = {wf::kAppName};
  auto give = [&](const char* option, const std::string& value) {
    if (value.empty()) return;
    args.push_back(option);
    args.push_back(value);
  };
  give("--now", pageParameter("hash", "now"));
  give("--content-url", pageParameter("query", "content-url"));
  give("--account-url", pageParameter("query", "account-url"));
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  CommandLine cli;
  std::string error;
  if (!parseCommandLine(static_cast<int>(argv.size()), argv.data(), defaults, cli, error)) {
    std::fprintf(stderr, "%s: %s\n", wf::kAppName, error.c_str());
    showEnded(kExitUsage, error);
    return kExitUsage;
  }

  std::vector<ScriptCommand> commands;
  std::string scriptText = pageParameter("hash", "script");
  if (!scriptText.empty()) {
    ScriptParseResult parsed = parseScript(scriptText);
    if (!parsed.ok) {
      std::string message = "script:" + std::to_string(parsed.errorLine) + ": " + parsed.error;
      std::fprintf(stderr, "%s\n", message.c_str());
      showEnded(kExitScriptFailed, message);
      return kExitScriptFailed;
    }
    commands = std::move(parsed.commands);
  }

  EngineOptions options;
  options.width = cli.width;
  options.height = cli.height;
  options.appName = wf::kAppName;
  options.writablePath = cli.writable;
  options.tracePath = cli.trace;
  options.wallClockAtLaunch = cli.now;
  options.labelFontFolder = cli.resources + "/fonts";
  auto app = std::make_unique<WebApp>();
  app->engine = Engine::create(options, error);
  if (!app->engine) {
    std::fprintf(stderr, "%s: %s\n", wf::kAppName, error.c_str());
    showEnded(1, error);
    return 1;
  }
  Engine& engine = *app->engine;
  Engine::setCurrent(&engine);
  engine.setServiceUrls(cli.contentUrl, cli.accountUrl);
  wf::addResourceSearchPaths(engine, cli.resources.c_str());
  app->delegate = std::make_unique<wf::AppDelegate>(engine, wf::LoadingSence::createScene);
  app->delegate->applicationDidFinishLaunching();
  if (!commands.empty()) {
    app->script =
        std::make_unique<ScriptStepper>(engine, std::move(commands), "script", announceScreenshot);
  }
  gApp = app.release();
  // The browser's animation frames drive the loop; nothing here blocks.
  emscripten_set_main_loop_arg(tick, gApp, 0, false);
  return 0;
}

int main() {
  // The page calls wf_web_start once the stored data is back; main only keeps the runtime.
  emscripten_exit_with_live_runtime();
  return 0;
}
