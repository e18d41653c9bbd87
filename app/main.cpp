/*
 * Turns the command line into one run of the app: it parses the options, loads the script, creates
 * the engine, starts the app delegate, then plays the script or hands over to the engine's own
 * loop. The signal handler and the current-engine pointer are set once the engine exists and
 * cleared before it is destroyed.
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_config.h"
#include "app/app_delegate.h"
#include "engine/automation/command_line.h"
#include "engine/automation/script.h"
#include "engine/automation/script_runner.h"
#include "engine/base/stop_signals.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"
#include "scenes/loading/loading_sence.h"

namespace {

// Binary mode keeps the bytes as they are on disk. An empty file counts as read and gives an empty
// text; a file that cannot be opened leaves `out` as it was.
bool readWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wf::engine;
  // Before any thread starts, so that none of them takes SIGINT or SIGTERM itself.
  StopSignals stopSignals;
  CommandLine defaults;
  defaults.resources = wf::kDefaultResourcesDir;
  defaults.contentUrl = wf::kDefaultContentUrl;
  defaults.accountUrl = wf::kDefaultAccountUrl;
  CommandLine cli;
  std::string error;
  if (!parseCommandLine(argc, argv, defaults, cli, error)) {
    std::fprintf(stderr, "%s: %s\n%s", wf::kAppName, error.c_str(),
                 commandLineUsage(wf::kAppName).c_str());
    return kExitUsage;
  }
  if (cli.help) {
    std::fputs(commandLineUsage(wf::kAppName).c_str(), stdout);
    return kExitOk;
  }

  // The script and the fragments it calls are read and checked before the app starts, so a
  // malformed line fails at once.
  std::vector<ScriptCommand> commands;
  if (!cli.script.empty()) {
    ScriptLoadResult loaded = loadScript(cli.script, readWholeFile);
    if (!loaded.ok) {
      std::fprintf(stderr, "%s\n", loaded.error.c_str());
      return kExitScriptFailed;
    }
    commands = std::move(loaded.commands);
  }

  EngineOptions options;
  options.headless = cli.headless;
  options.width = cli.width;
  options.height = cli.height;
  options.appName = wf::kAppName;
  options.writablePath = cli.writable;
  options.tracePath = cli.trace;
  options.wallClockAtLaunch = cli.now;
  if (!cli.resources.empty()) options.labelFontFolder = cli.resources + "/fonts";
  std::unique_ptr<Engine> engine = Engine::create(options, error);
  if (!engine) {
    std::fprintf(stderr, "%s: %s\n", wf::kAppName, error.c_str());
    return 1;
  }
  // From here DateUtils reads this engine's time of day instead of the system clock.
  Engine::setCurrent(engine.get());
  stopSignals.onSignal([target = engine.get()](int signal) { target->requestStop(signal); });
  // A signal that came before the handler was set is picked up here; asking after setting it
  // leaves no gap between the two.
  if (int early = stopSignals.received()) engine->requestStop(early);
  engine->setServiceUrls(cli.contentUrl, cli.accountUrl);
  wf::addResourceSearchPaths(*engine, cli.resources.c_str());

  // The engine's background and foreground callbacks point into `app`, so it must live for as long
  // as the engine runs.
  wf::AppDelegate app(*engine, wf::LoadingSence::createScene);
  app.applicationDidFinishLaunching();

  // The script's exit code replaces this, and a stop signal overrides both: SIGTERM, 15, gives 128
  // + 15 = 143.
  int status = kExitOk;
  if (!cli.script.empty()) {
    ScriptOutcome outcome = runScript(*engine, commands, cli.script);
    if (outcome.exitCode != kExitOk) std::fprintf(stderr, "%s\n", outcome.message.c_str());
    status = outcome.exitCode;
  } else {
    engine->run();
  }
  // A run stopped from outside never reads as one that finished its script.
  if (int signal = engine->stopSignal()) status = 128 + signal;
  // The handler holds a bare pointer to the engine, so it goes before the engine does.
  stopSignals.onSignal(nullptr);
  Engine::setCurrent(nullptr);
  engine.reset();
  return status;
}
