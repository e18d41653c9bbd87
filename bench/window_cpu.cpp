// CPU of the app in a window, every screen reached through the app as a child reaches it (the
// shelf and book menu after 20 s without a touch, the consent dialog and the parent gate over
// the shelf, the book menu, the lists, the word card, the reader page and its catalogue, the
// test options, a test at a question, a review, a test's result, the parent area, the three
// forms, the word card's automatic run), next to two plain SDL programs drawing a window of the
// same size in the same run: one that waits for events and one that copies a full-window
// picture at 30 frames a second. Every program runs at once; the CPU is taken over several
// rounds of WF_BENCH_SECONDS (20) each, WF_BENCH_ROUNDS (5), and printed as the median and the
// spread. It exits with 2 when a screen at rest is more than 0.5 points above the waiting loop
// or the word card's run is past its limit. Then the time from SIGTERM to the exit, in the
// window and headless. Needs a display: run it under xvfb-run.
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
#include "engine/storage/settings_store.h"
#include "engine/storage/zip_extract.h"
#include "progress/events.h"
#include "progress/schema.h"
#include "scenes/parent/parent_sence.h"
#include "scenes/reader/book_sence.h"
#include "scenes/reader/catalog_sence.h"
#include "scenes/words/word_sence.h"

namespace {

using Clock = std::chrono::steady_clock;

double measureSeconds() {
  const char* s = std::getenv("WF_BENCH_SECONDS");
  return s ? std::atof(s) : 20.0;
}

int measureRounds() {
  const char* s = std::getenv("WF_BENCH_ROUNDS");
  return s ? std::max(1, std::atoi(s)) : 5;
}

// Noon, 28 May 2026 (UTC): the app's day for the notebook's review, seeded a day before.
constexpr long long kNow = 1779969600;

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
  std::vector<double> rounds;
  double cpuPercent = 0;  // the median of the rounds
  double low = 0;
  double high = 0;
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
  // Yesterday's wrong answer in the notebook, so the book menu has a review to open.
  bool notebook = false;
};

// The settings database of a data folder with one notebook entry of book 1 due at kNow.
bool seedNotebook(const std::string& data) {
  std::filesystem::create_directories(data);
  std::string error;
  auto store = wf::engine::SettingsStore::open(data + "settings.sqlite", error);
  if (!store) return false;
  store->migrate(wf::progressSchema(), error);
  wf::AnswerEvent answer{{1, 1, "hello", 301}, "x", false, wf::AnswerSource::Test, kNow - 86400};
  wf::AnswerStored stored;
  return error.empty() && wf::storeAnswer(*store, answer, stored, error);
}

Subject startApp(const AppCase& c) {
  Subject s;
  s.what = c.what;
  s.dir = scratchDir();
  s.watched = s.dir + "trace.jsonl";
  s.marker = c.marker;
  std::ofstream(s.dir + "script.txt") << c.script;
  if (c.notebook && !seedNotebook(s.dir + "data/"))
    std::fprintf(stderr, "%s: the notebook could not be written\n", c.what);
  std::vector<std::string> argv = {std::string(WF_BENCH_BINARY_DIR) + "/wordfinch",
                                   "--now",
                                   std::to_string(kNow),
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
// `settle` seconds after the last is ready (past the app's 20 s without a touch) the rounds
// begin, one after another over the same processes.
void measureTogether(std::vector<Subject>& subjects, double seconds, int rounds, double settle) {
  for (Subject& s : subjects) {
    s.ready = waitFor(s.watched, s.marker);
    if (!s.ready) std::fprintf(stderr, "%s: never reached %s\n", s.what, s.marker.c_str());
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  for (int round = 0; round < rounds; ++round) {
    for (Subject& s : subjects) s.cpuBefore = cpuSeconds(s.pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    for (Subject& s : subjects) s.rounds.push_back((cpuSeconds(s.pid) - s.cpuBefore) / wall * 100);
  }
  for (Subject& s : subjects) {
    std::vector<double> sorted = s.rounds;
    std::sort(sorted.begin(), sorted.end());
    s.cpuPercent = sorted[sorted.size() / 2];
    s.low = sorted.front();
    s.high = sorted.back();
  }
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

// The plain programs: a window of the app's size that shows a full-window picture once and then
// only waits for events, or copies it again at 30 frames a second.
int runPlain(bool animate, const std::string& ready) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  constexpr int kWidth = 480;
  constexpr int kHeight = 800;
  SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
  {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
        p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
        p[2] = 200;
        p[3] = 255;
      }
    }
    SDL_UpdateTexture(picture, nullptr, pixels.data(), kWidth * 4);
  }
  auto draw = [&] {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };
  draw();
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
    draw();
    std::this_thread::sleep_until(start + std::chrono::duration<double>(1.0 / 30));
  }
  SDL_DestroyTexture(picture);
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
    // Behind the gate, which a script cannot answer ahead of its question.
    if (screen == "--parent-area") return wf::ParentSence::createScene(1);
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
  for (const char* screen :
       {"--word-cards", "--word-card", "--reader-page", "--catalogue", "--parent-area"}) {
    if (argc > 2 && std::strcmp(argv[1], screen) == 0) return runScreen(screen, argv[2]);
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  const std::string agree = "until-scene MenuSence\nwait 1\ntap 68 22\nwait 1\n";
  const std::string rest = "wait 100000\n";
  // The book menu opens from the cover; its entries lead to the list screens.
  const std::string bookMenu = agree + "tap 40 32\nuntil-scene BookMenuSence\nwait 3\n";
  const std::string test = bookMenu + "tap 22 19\nuntil-scene TestOptionSence\nwait 1.5\n" +
                           "tap 50 9\nuntil-scene TestKeyboardSence\nwait 1.5\n";
  // A spelling test of book 1's unit 1 (ten words), each answered with nothing and its copy step
  // skipped: the result screen lists all ten.
  std::string unanswered;
  for (int i = 0; i < 10; ++i) unanswered += "tap 85 8\nwait 2.7\ntap 88 84\nwait 0.2\n";
  const std::vector<AppCase> screens = {
      {"shelf, 20 s without a touch", agree + rest, R"("call":"isUserAgreeYszc")"},
      {"shelf under the consent dialog", "until-scene MenuSence\n" + rest, R"("name":"MenuSence")"},
      {"shelf under the parent gate", agree + "tap 90 6\n" + rest, R"("ev":"gate-ask")"},
      {"book menu, 20 s without a touch", bookMenu + rest, R"("name":"BookMenuSence")"},
      {"word list", bookMenu + "tap 16 35\nuntil-scene WordListSence\n" + rest,
       R"("name":"WordListSence")"},
      {"unit list", bookMenu + "tap 50 10\nuntil-scene UnitWordListSence\n" + rest,
       R"("name":"UnitWordListSence")"},
      {"whole-book list", bookMenu + "tap 78 19\nuntil-scene BookWordListSence\n" + rest,
       R"("name":"BookWordListSence")"},
      {"test options", bookMenu + "tap 22 19\nuntil-scene TestOptionSence\n" + rest,
       R"("name":"TestOptionSence")"},
      {"test at a question", test + rest, R"("ev":"question")"},
      {"spelling test's result", test + unanswered + rest, R"("kind":"round")"},
      {"review at a question", bookMenu + "tap 84 56\nuntil-scene TestKeyboardSence\n" + rest,
       R"("source":"review")", false, true},
      {"comment form", agree + "tap 9 50\nuntil-scene CommentSence\n" + rest,
       R"("name":"CommentSence")"},
      {"account update form", agree + "tap 91 56\nuntil-scene AccountUpdateSence\n" + rest,
       R"("name":"AccountUpdateSence")"},
      {"account deletion form", agree + "tap 91 62\nuntil-scene DelAccountSence\n" + rest,
       R"("name":"DelAccountSence")"},
  };
  AppCase headless = screens[0];
  headless.what = "headless shelf";
  headless.headless = true;

  std::vector<Subject> window = {startPlain("plain SDL loop waiting for events", "--plain-wait"),
                                 startPlain("plain SDL loop drawing at 30 fps", "--plain-30fps")};
  for (const AppCase& c : screens) window.push_back(startApp(c));
  window.push_back(startPlain("word card after its recording", "--word-card"));
  window.push_back(startPlain("reader page", "--reader-page"));
  window.push_back(startPlain("catalogue", "--catalogue"));
  window.push_back(startPlain("parent area", "--parent-area"));
  // The word card run comes last: it is no screen at rest.
  window.push_back(startPlain("word card's automatic run", "--word-cards"));
  // Past the app's 20 s without a touch, counted from the last one ready.
  measureTogether(window, measureSeconds(), measureRounds(), 22);
  const Subject& waiting = window[0];
  const Subject& drawing = window[1];
  const Subject& wordRun = window.back();
  std::printf(
      "window CPU, %d rounds of %.0f s, all %zu running at once, one core = 100 %%: "
      "median [low, high]\n",
      measureRounds(), measureSeconds(), window.size());
  std::printf("  %-40s %6.2f %% [%.2f, %.2f]\n", waiting.what, waiting.cpuPercent, waiting.low,
              waiting.high);
  std::printf("  %-40s %6.2f %% [%.2f, %.2f]\n", drawing.what, drawing.cpuPercent, drawing.low,
              drawing.high);
  // A screen at rest draws nothing: level with the waiting loop.
  constexpr double kRestPoints = 0.5;
  // The word card's run reads a word and turns a page every few seconds: a 1.5 x regression of
  // its figure (1.8 x the loop copying a full window at 30 fps) fails.
  constexpr double kWordRunLimit = 2.75;
  bool failed = false;
  for (std::size_t i = 2; i + 1 < window.size(); ++i) {
    const Subject& s = window[i];
    const double points = s.cpuPercent - waiting.cpuPercent;
    const bool over = !s.ready || points > kRestPoints;
    failed = failed || over;
    std::printf("  app, %-35s %6.2f %% [%.2f, %.2f]  %+.2f points from waiting%s\n", s.what,
                s.cpuPercent, s.low, s.high, points, over ? "  PAST THE LIMIT" : "");
  }
  const double runRatio = wordRun.cpuPercent / drawing.cpuPercent;
  const bool runOver = !wordRun.ready || runRatio > kWordRunLimit;
  failed = failed || runOver;
  std::printf("  app, %-35s %6.2f %% [%.2f, %.2f]  %.2f x the 30 fps loop%s\n", wordRun.what,
              wordRun.cpuPercent, wordRun.low, wordRun.high, runRatio,
              runOver ? "  PAST THE LIMIT" : "");
  std::printf("SIGTERM to exit\n");
  for (std::size_t i = 2; i < window.size(); ++i) {
    std::printf("  window, %-36s %6.1f ms, status %d\n", window[i].what,
                window[i].stop.milliseconds, window[i].stop.status);
  }
  // Headless frames run as fast as they can; only the stop is of interest there.
  std::vector<Subject> headlessRun = {startApp(headless)};
  measureTogether(headlessRun, 1, 1, 3);
  std::printf("  headless shelf                           %6.1f ms, status %d\n",
              headlessRun[0].stop.milliseconds, headlessRun[0].stop.status);
  std::printf("trace end line to exit, a script that quits (median of 5)\n");
  for (bool headlessQuit : {false, true}) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(endLineToExit(headlessQuit));
    std::sort(times.begin(), times.end());
    std::printf("  %-40s %6.1f ms\n", headlessQuit ? "headless" : "window", times[2]);
  }
  return failed ? 2 : 0;
}
