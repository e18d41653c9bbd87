// CPU of the app in a window over 20 s (a still screen, the list screens, the word card after
// its recording, the reader page, the catalogue and a spelling test's result screen at rest, the
// shelf, the shelf under the consent dialog, the word card's automatic run turning a page after
// every word) next to plain SDL programs in the same run: one that waits for events, one that draws
// the shelf's pictures at 30 frames a second, and one that copies the dialog frame's pictures
// to the same rectangles in the same order at 30 frames a second (its plain replay). Then the
// time from SIGTERM to the exit, in
// the window and headless. Needs a display: run it under xvfb-run.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/shelf_draws.h"
#include "content/book_id.h"
#include "engine/base/stop_signals.h"
#include "engine/storage/zip_extract.h"
#include "scenes/reader/book_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/words/word_sence.h"

namespace {

using Clock = std::chrono::steady_clock;

double measureSeconds() {
  const char* s = std::getenv("WF_BENCH_SECONDS");
  return s ? std::atof(s) : 20.0;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// User and system CPU of a process so far, in seconds.
double cpuSeconds(pid_t pid) {
  std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t spawn(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

struct Stopped {
  double milliseconds = 0;
  int status = -1;
};

Stopped stopWith(pid_t pid, int signal) {
  const auto start = Clock::now();
  kill(pid, signal);
  int raw = 0;
  waitpid(pid, &raw, 0);
  Stopped s;
  s.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return s;
}

// Waits until the file holds the text (a trace line), at most a minute.
bool waitFor(const std::string& path, const std::string& text) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    if (readAll(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A program under measurement: started, then ready once `marker` is in `watched`.
struct Subject {
  const char* what = "";
  pid_t pid = -1;
  std::string dir;
  std::string watched;
  std::string marker;
  bool ready = false;
  double cpuBefore = 0;
  double cpuPercent = 0;
  Stopped stop;
};

std::string self;

std::string scratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  return std::string(::mkdtemp(pattern.data())) + "/";
}

Subject startPlain(const char* what, const char* mode) {
  Subject s;
  s.what = what;
  s.dir = scratchDir();
  s.watched = s.dir + "ready";
  s.marker = "ready";
  s.pid = spawn({self, mode, s.watched});
  return s;
}

struct AppCase {
  const char* what;
  std::string script;
  const char* marker;
  bool headless = false;
};

Subject startApp(const AppCase& c) {
  Subject s;
  s.what = c.what;
  s.dir = scratchDir();
  s.watched = s.dir + "trace.jsonl";
  s.marker = c.marker;
  std::ofstream(s.dir + "script.txt") << c.script;
  std::vector<std::string> argv = {std::string(WF_BENCH_BINARY_DIR) + "/wordfinch",
                                   "--resources",
                                   wf::bench::resourcesRoot(),
                                   "--writable",
                                   s.dir + "data/",
                                   "--script",
                                   s.dir + "script.txt",
                                   "--trace",
                                   s.watched};
  if (c.headless) argv.push_back("--headless");
  s.pid = spawn(argv);
  return s;
}

// All subjects run at once, so they share the same machine load over the same seconds: each
// is measured once every one is ready and settled; then each is stopped with SIGTERM.
void measureTogether(std::vector<Subject>& subjects, double seconds) {
  for (Subject& s : subjects) {
    s.ready = waitFor(s.watched, s.marker);
    if (!s.ready) std::fprintf(stderr, "%s: never reached %s\n", s.what, s.marker.c_str());
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  for (Subject& s : subjects) s.cpuBefore = cpuSeconds(s.pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  for (Subject& s : subjects) s.cpuPercent = (cpuSeconds(s.pid) - s.cpuBefore) / wall * 100;
  for (Subject& s : subjects) {
    s.stop = stopWith(s.pid, s.ready ? SIGTERM : SIGKILL);
    if (s.watched.ends_with("trace.jsonl") &&
        readAll(s.watched).rfind(R"("ev":"end")") == std::string::npos) {
      std::fprintf(stderr, "%s: no end line in the trace\n", s.what);
    }
    std::error_code ec;
    std::filesystem::remove_all(s.dir, ec);
  }
}

// A scripted run that quits by itself, its trace read through a pipe: milliseconds from the
// trace's end line to the exit.
double endLineToExit(bool headless) {
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
  const std::string dir = std::string(::mkdtemp(pattern.data())) + "/";
  std::ofstream(dir + "script.txt") << "until-scene MenuSence\nwait 1\nquit\n";
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    std::vector<std::string> argv = {std::string(WF_BENCH_BINARY_DIR) + "/wordfinch",
                                     "--resources",
                                     wf::bench::resourcesRoot(),
                                     "--writable",
                                     dir + "data/",
                                     "--script",
                                     dir + "script.txt",
                                     "--trace",
                                     "-"};
    if (headless) argv.push_back("--headless");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string seen;
  Clock::time_point endLine{};
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
    seen.append(buffer, static_cast<std::size_t>(n));
    if (endLine == Clock::time_point{} && seen.find(R"("ev":"end")") != std::string::npos) {
      endLine = Clock::now();
    }
  }
  close(fds[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  const auto exited = Clock::now();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (endLine == Clock::time_point{}) return -1;
  return std::chrono::duration<double, std::milli>(exited - endLine).count();
}

// The plain programs: a window that shows the shelf's pictures once and then only waits for
// events, or draws them again at 30 frames a second; or the dialog's frame at 30 frames a second,
// its labels copied from textures as the app's are.
int runPlain(bool animate, const std::string& ready, bool dialog = false) {
  wf::bench::RecordedFrame frame;
  {
    wf::bench::AppRun run(!dialog);
    frame = wf::bench::recordFrame(run, dialog);
  }
  // The headless run above chose SDL's dummy display; this one must be the real one.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        480, 800, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  {
    wf::bench::PlainReplay replay(renderer, frame);
    replay.draw();
    std::ofstream(ready) << "ready";
    bool quit = false;
    while (!quit) {
      SDL_Event e;
      if (!animate) {
        if (SDL_WaitEvent(&e) == 0) break;
        quit = e.type == SDL_QUIT;
        continue;
      }
      const auto start = Clock::now();
      while (SDL_PollEvent(&e) != 0) quit = quit || e.type == SDL_QUIT;
      replay.draw();
      std::this_thread::sleep_until(start + std::chrono::duration<double>(1.0 / 30));
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// Book 1's textbook package, unpacked into the writable root as the installer leaves it.
bool installBook1(wf::engine::Engine& engine) {
  const int id = wf::bookIdOf(engine.configuration(), 1).value;
  const std::string zip =
      std::string(WF_BENCH_BINARY_DIR) + "/server/book_kb/" + std::to_string(id) + ".zip";
  std::string error;
  if (wf::engine::extractArchive(zip, engine.fileUtils().writablePath() + std::to_string(id) + "/",
                                 nullptr, error))
    return true;
  std::fprintf(stderr, "unpack: %s\n", error.c_str());
  return false;
}

// The app in a window started on one screen of book 1: the word card of unit 2 running through
// the cards by itself (reading its word, then turning the page to the next one) or resting on
// its first card, the reader on a page of the textbook, or the textbook's catalogue.
int runScreen(const std::string& screen, const std::string& ready) {
  wf::engine::EngineOptions options;
  options.appName = "wordfinch-bench";
  options.writablePath = scratchDir() + "data/";
  options.wallClockAtLaunch = 1.7e9;
  std::string error;
  auto engine = wf::engine::Engine::create(options, error);
  if (!engine) return 1;
  wf::engine::StopSignals stop;
  stop.onSignal([target = engine.get()](int signal) { target->requestStop(signal); });
  wf::engine::Engine::setCurrent(engine.get());
  wf::addResourceSearchPaths(*engine, wf::bench::resourcesRoot().c_str());
  bool installed = true;
  wf::AppDelegate app(*engine, [&]() -> std::unique_ptr<wf::engine::Scene> {
    if (screen == "--word-cards") return wf::WordSence::createScene(1, 2, 1, false, true);
    if (screen == "--word-card") return wf::WordSence::createScene(1, 2, 1, false, false);
    // The catalogue is loaded by now: the package goes where its id says.
    installed = installBook1(*engine);
    if (screen == "--reader-page") return wf::BookSence::createScene(1, 3, false);
    return wf::CatalogSence::createScene(1);
  });
  app.applicationDidFinishLaunching();
  if (!installed) return 1;
  std::ofstream(ready) << "ready";
  engine->run();
  stop.onSignal(nullptr);
  wf::engine::Engine::setCurrent(nullptr);
  std::filesystem::remove_all(options.writablePath);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  self = std::filesystem::canonical("/proc/self/exe").string();
  if (argc > 2 && std::strcmp(argv[1], "--plain-wait") == 0) return runPlain(false, argv[2]);
  if (argc > 2 && std::strcmp(argv[1], "--plain-30fps") == 0) return runPlain(true, argv[2]);
  if (argc > 2 && std::strcmp(argv[1], "--plain-dialog-30fps") == 0)
    return runPlain(true, argv[2], true);
  for (const char* screen : {"--word-cards", "--word-card", "--reader-page", "--catalogue"}) {
    if (argc > 2 && std::strcmp(argv[1], screen) == 0) return runScreen(screen, argv[2]);
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  const std::string agree = "until-scene MenuSence\nwait 1\ntap 68 22\nwait 1\n";
  const AppCase still{"still screen (comment form)",
                      agree + "tap 9 50\nuntil-scene CommentSence\nwait 100000\n",
                      R"("name":"CommentSence")"};
  const AppCase shelf{"shelf", agree + "wait 100000\n", R"("call":"isUserAgreeYszc")"};
  const AppCase dialog{"shelf under the dialog", "until-scene MenuSence\nwait 100000\n",
                       R"("name":"MenuSence")"};
  // The book menu opens from the cover; its entries lead to the list screens.
  const std::string bookMenu = agree + "tap 40 32\nuntil-scene BookMenuSence\nwait 3\n";
  const AppCase wordList{"word list at rest",
                         bookMenu + "tap 16 35\nuntil-scene WordListSence\nwait 100000\n",
                         R"("name":"WordListSence")"};
  const AppCase unitList{"unit list at rest",
                         bookMenu + "tap 50 10\nuntil-scene UnitWordListSence\nwait 100000\n",
                         R"("name":"UnitWordListSence")"};
  const AppCase bookList{"whole-book list at rest",
                         bookMenu + "tap 78 19\nuntil-scene BookWordListSence\nwait 100000\n",
                         R"("name":"BookWordListSence")"};
  const AppCase options{"test options at rest",
                        bookMenu + "tap 22 19\nuntil-scene TestOptionSence\nwait 100000\n",
                        R"("name":"TestOptionSence")"};
  // A spelling test of book 1's unit 1 (ten words), each answered with nothing and its copy step
  // skipped: the result screen lists all ten.
  std::string unanswered;
  for (int i = 0; i < 10; ++i) unanswered += "tap 85 8\nwait 2.7\ntap 88 84\nwait 0.2\n";
  const AppCase result{"spelling test's result",
                       bookMenu + "tap 22 19\nuntil-scene TestOptionSence\nwait 1.5\n" +
                           "tap 50 9\nuntil-scene TestKeyboardSence\nwait 1.5\n" + unanswered +
                           "wait 100000\n",
                       R"("kind":"round")"};
  AppCase headless = shelf;
  headless.what = "headless shelf";
  headless.headless = true;

  // The word card run comes last: it is no screen at rest.
  std::vector<Subject> window = {
      startPlain("plain SDL loop waiting for events", "--plain-wait"),
      startPlain("plain SDL loop drawing at 30 fps", "--plain-30fps"),
      startPlain("plain replay of the dialog at 30 fps", "--plain-dialog-30fps"),
      startApp(still),
      startApp(shelf),
      startApp(dialog),
      startApp(wordList),
      startApp(unitList),
      startApp(bookList),
      startApp(options),
      startApp(result),
      startPlain("word card after its recording", "--word-card"),
      startPlain("reader page at rest", "--reader-page"),
      startPlain("catalogue at rest", "--catalogue"),
      startPlain("word card run", "--word-cards")};
  measureTogether(window, measureSeconds());
  const Subject& waiting = window[0];
  const Subject& drawing = window[1];
  const Subject& replay = window[2];
  const Subject& stillApp = window[3];
  const Subject& wordRun = window.back();
  std::printf("window CPU over the same %.0f s, all %zu running at once, one core = 100 %%\n",
              measureSeconds(), window.size());
  std::printf("  plain SDL loop waiting for events    %6.2f %%\n", waiting.cpuPercent);
  std::printf("  plain SDL loop drawing at 30 fps     %6.2f %%\n", drawing.cpuPercent);
  std::printf("  plain replay of the dialog, 30 fps   %6.2f %%\n", replay.cpuPercent);
  std::printf("  app, still screen                    %6.2f %%  (%+.2f points from waiting)\n",
              stillApp.cpuPercent, stillApp.cpuPercent - waiting.cpuPercent);
  std::printf("  app, shelf                           %6.2f %%  (%.2f x the 30 fps loop)\n",
              window[4].cpuPercent, window[4].cpuPercent / drawing.cpuPercent);
  std::printf("  app, shelf under the consent dialog  %6.2f %%  (%.2f x its plain replay)\n",
              window[5].cpuPercent, window[5].cpuPercent / replay.cpuPercent);
  for (std::size_t i = 6; i + 1 < window.size(); ++i) {
    std::printf("  app, %-31s %6.2f %%  (%+.2f points from waiting, %+.2f from the still screen)\n",
                window[i].what, window[i].cpuPercent, window[i].cpuPercent - waiting.cpuPercent,
                window[i].cpuPercent - stillApp.cpuPercent);
  }
  std::printf("  app, word card's automatic run       %6.2f %%  (%.2f x the 30 fps loop)\n",
              wordRun.cpuPercent, wordRun.cpuPercent / drawing.cpuPercent);
  std::printf("SIGTERM to exit\n");
  for (std::size_t i = 3; i < window.size(); ++i) {
    std::printf("  window, %-28s %6.1f ms, status %d\n", window[i].what,
                window[i].stop.milliseconds, window[i].stop.status);
  }
  // Headless frames run as fast as they can; only the stop is of interest there.
  std::vector<Subject> headlessRun = {startApp(headless)};
  measureTogether(headlessRun, 1);
  std::printf("  headless shelf                       %6.1f ms, status %d\n",
              headlessRun[0].stop.milliseconds, headlessRun[0].stop.status);
  std::printf("trace end line to exit, a script that quits (median of 5)\n");
  for (bool headlessQuit : {false, true}) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(endLineToExit(headlessQuit));
    std::sort(times.begin(), times.end());
    std::printf("  %-36s %6.1f ms\n", headlessQuit ? "headless" : "window", times[2]);
  }
  return 0;
}
