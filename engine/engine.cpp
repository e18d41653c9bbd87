#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

#include "engine/media/audio_player.h"
#include "engine/media/texture_cache.h"
#include "engine/net/http_client.h"
#include "engine/net/net_worker.h"
#include "engine/net/outbox.h"

namespace wf::engine {

Engine::~Engine() {
  // Scenes go first: their nodes hold textures and call into the caches while they die.
  director_.reset();
  // The network thread stops (a running transfer is cancelled) before its clients go.
  netWorker_.reset();
  outbox_.reset();
  http_.reset();
  textureCache_.reset();
  audio_.reset();
  if (current_ == this) current_ = nullptr;
}

std::unique_ptr<Engine> Engine::create(const EngineOptions& options, std::string& error) {
  std::unique_ptr<Engine> engine(new Engine());
  if (!options.tracePath.empty() && !engine->trace_.open(options.tracePath, error)) return nullptr;

  PlatformOptions platformOptions;
  platformOptions.width = options.width;
  platformOptions.height = options.height;
  platformOptions.title = options.appName;
  platformOptions.labelFontFolder = options.labelFontFolder;
  bool made = options.makePlatform ? options.makePlatform(platformOptions, engine->platform_, error)
              : options.headless   ? makeHeadlessPlatform(platformOptions, engine->platform_, error)
                                   : makeWindowPlatform(platformOptions, engine->platform_, error);
  if (!made) return nullptr;
  engine->trace_.setClock(engine->platform_.clock.get());
  double launch = options.wallClockAtLaunch.value_or(
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
  engine->wallClock_ = std::make_unique<WallClock>(launch, *engine->platform_.clock);

  if (options.writablePath.empty() && options.appName.empty()) {
    error = "no writable root: neither a writable path nor an app name was given";
    return nullptr;
  }
  std::string writable = options.writablePath.empty()
                             ? FileUtils::defaultWritablePath(options.appName)
                             : options.writablePath;
  std::string writableError;
  if (!engine->fileUtils_.setWritablePath(writable, writableError)) {
    // The app still runs: the settings store reads what it can there, or starts from defaults.
    std::fprintf(stderr, "writable folder: %s\n", writableError.c_str());
    engine->fileUtils_.keepUnusableWritablePath(writable);
  }

  std::string settingsError;
  engine->settingsPath_ = engine->fileUtils_.writablePath() + options.settingsFile;
  engine->settings_ = SettingsStore::open(engine->settingsPath_, settingsError);
  if (!settingsError.empty()) std::fprintf(stderr, "settings: %s\n", settingsError.c_str());
  if (!engine->settings_) {
    error = "cannot open the stored settings: " + settingsError;
    return nullptr;
  }
  // The store reports each value that reached the disk; the trace is the engine's business.
  Trace* trace = &engine->trace_;
  engine->settings_->setStoredListener([trace](const std::string& key, const Value& value) {
    trace->record("setting", {{"key", Value(key)}, {"value", value}});
  });

  engine->urlOpener_ =
      std::make_unique<TracedUrlOpener>(engine->platform_.urlOpener.get(), engine->trace_);
  engine->host_ = std::make_unique<TracedHostBridge>(engine->platform_.host.get(), engine->trace_);

  Engine* self = engine.get();
  // Only regular files reach the decoders, and none through a link below the writable root:
  // anything else reads as missing.
  auto resolve = [self](const std::string& name) {
    return self->fileUtils_.readablePath(self->fileUtils_.fullPathForFilename(name));
  };
  Window& window = *engine->platform_.window;
  // Set before any worker starts: a completion posted from now on ends the loop's idle wait.
  engine->queue_.setWake([&window] { window.wake(); });
  engine->textureCache_ = std::make_unique<TextureCache>(window.renderer(), engine->queue_, resolve,
                                                         &engine->trace_, options.textureWorkers);
  engine->textureCache_->setBudget(options.pictureBudget);
  engine->textureCache_->setDownloadRoot(engine->fileUtils_.writablePath());
  engine->audio_ =
      std::make_unique<AudioPlayer>(*engine->platform_.audio, resolve, &engine->trace_);
  engine->netWorker_ = std::make_unique<NetWorker>(engine->queue_);
  engine->transferLimits_ = options.transferLimits;
  engine->packageLimits_ = options.packageLimits;
  engine->http_ =
      std::make_unique<HttpClient>(engine->queue_, &engine->trace_, options.transferLimits);
  engine->outbox_ = std::make_unique<Outbox>(*engine->settings_, *engine->http_, &engine->trace_,
                                             [raw = engine.get()] { return raw->accountUrl(); });
  // The outbox's table is the engine's own, made before any screen can post.
  std::string outboxError;
  if (!engine->outbox_->prepareTable(outboxError))
    std::fprintf(stderr, "outbox: %s\n", outboxError.c_str());
  engine->director_ = std::make_unique<Director>(window.renderer(), window.size(),
                                                 engine->platform_.text.get(), &engine->trace_);
  engine->sceneServices_ = {engine->textureCache_.get(), engine->platform_.text.get(),
                            engine->audio_.get(), engine->director_.get(), &window};
  engine->director_->setSceneServices(&engine->sceneServices_);
  engine->onEnterBackground = [self] { self->director_->stopAnimation(); };
  engine->onEnterForeground = [self] { self->director_->startAnimation(); };
  return engine;
}

namespace {

bool isLifeCycle(InputEvent::Kind kind) {
  return kind == InputEvent::Kind::WindowHidden || kind == InputEvent::Kind::WindowShown ||
         kind == InputEvent::Kind::Quit;
}

}  // namespace

void Engine::handleEvent(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::WindowHidden:
      windowShown_ = false;
      if (onEnterBackground) onEnterBackground();
      break;
    case InputEvent::Kind::WindowShown:
      windowShown_ = true;
      if (onEnterForeground) onEnterForeground();
      break;
    case InputEvent::Kind::Quit:
      director_->end();
      break;
    case InputEvent::Kind::WindowExposed:
      director_->markChanged();
      break;
    case InputEvent::Kind::WindowResized:
      director_->setWinSize(event.size);
      break;
    default:
      lastInputTime_ = appTime();
      director_->handleInput(event);
      break;
  }
}

void Engine::requestStop(int signal) {
  int none = 0;
  stopSignal_.compare_exchange_strong(none, signal);
  // An empty task wakes a frame loop that waits for something to do.
  queue_.post([] {});
}

void Engine::runFrame() {
  if (stopSignal_.load() != 0 && !director_->hasEnded()) director_->end();
  float interval = director_->getAnimationInterval();
  double dt = 0;
  // Headless app time held for background work: nobody sees these frames, so they draw nothing
  // and leave the cores to the work; the first frame after draws whatever changed meanwhile.
  bool held = false;
  if (platform_.virtualClock) {
    // Completions already posted but not yet run count as work: they must land at this time too.
    if (queue_.workInFlight() || !queue_.empty()) {
      held = true;
      // Completions already queued run in this frame; else sleep until one is posted or the
      // work ends, so a lone core stays with the workers.
      if (queue_.empty()) queue_.waitForPostOrIdle(std::chrono::milliseconds(20));
    } else {
      platform_.virtualClock->advance(interval);
      dt = interval;
    }
  } else {
    double now = platform_.clock->now();
    // A long pause (the loop was stopped, a debugger) must not jump the actions ahead; an idle
    // wait for the next call-back is app time that passed, though.
    dt = lastFrameTime_ < 0 ? interval
                            : std::clamp(now - lastFrameTime_, 0.0, std::max(0.25, idleWaited_));
    lastFrameTime_ = now;
    idleWaited_ = 0;
  }

  // The step comes before input and queued completions: what they start then counts app time
  // from the next frame, so a timed change started by a touch lasts its full duration. Going to
  // the background and coming back are seen first, so a hidden app does not step.
  std::vector<InputEvent> input;
  InputEvent event;
  while (!director_->hasEnded() && platform_.window->pollEvent(event)) {
    if (isLifeCycle(event.kind)) {
      handleEvent(event);
    } else {
      input.push_back(std::move(event));
    }
  }
  if (!director_->hasEnded() && director_->isAnimating()) {
    director_->update(static_cast<float>(dt));
  }
  for (const InputEvent& e : input) {
    if (director_->hasEnded()) break;
    handleEvent(e);
  }
  // A finished task (a picture, a transfer) may change anything on screen.
  if (!director_->hasEnded() && queue_.drain() > 0) director_->markChanged();
  // A frame that cannot differ from the last is neither drawn nor presented.
  if (!director_->hasEnded() && director_->isAnimating() && director_->frameCanDiffer() && !held) {
    director_->drawScene();
    director_->present();
  }
  director_->releasePending();
  // Pictures only the scenes just released drew may go now.
  textureCache_->releaseUnused();
}

void Engine::waitForNextFrame(std::chrono::steady_clock::time_point frameStart, double limit) {
  using SteadyClock = std::chrono::steady_clock;
  if (platform_.virtualClock || director_->hasEnded()) return;
  if (double rest = restSeconds(limit); rest > 0) {
    platform_.window->waitForEvent(rest);
    idleWaited_ = std::chrono::duration<double>(SteadyClock::now() - frameStart).count();
    return;
  }
  std::this_thread::sleep_until(frameStart +
                                std::chrono::duration<double>(director_->getAnimationInterval()));
}

double Engine::restSeconds(double limit) const {
  if (platform_.virtualClock || director_->hasEnded()) return 0;
  // Nothing runs and nothing changed: wait for input, a post to the queue or the next
  // call-back instead of drawing the same frame again. Hidden, only input is waited for.
  const double idle = director_->isAnimating() ? director_->secondsUntilWork()
                                               : std::numeric_limits<double>::infinity();
  const double interval = director_->getAnimationInterval();
  if (idle > interval && limit > interval && !director_->frameCanDiffer() && queue_.empty()) {
    return std::min(idle, limit);
  }
  return 0;
}

void Engine::noteIdleWait(double seconds) {
  idleWaited_ = seconds;
}

void Engine::run() {
  while (!director_->hasEnded()) {
    auto start = std::chrono::steady_clock::now();
    runFrame();
    waitForNextFrame(start);
  }
  // Work still running (decoding, transfers) may post into the queue; let it go quietly.
  queue_.drain();
}

}  // namespace wf::engine
