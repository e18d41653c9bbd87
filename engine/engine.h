#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/automation/trace.h"
#include "engine/automation/traced_host.h"
#include "engine/base/main_thread_queue.h"
#include "engine/director/director.h"
#include "engine/net/transfer_limits.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_services.h"
#include "engine/storage/configuration.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/package_limits.h"
#include "engine/storage/settings_store.h"

namespace wf::engine {

class TextureCache;
class AudioPlayer;
class NetWorker;
class HttpClient;
class Outbox;

struct EngineOptions {
  bool headless = false;
  int width = 480;
  int height = 800;
  // The app's name, given by the app: the window title and the folder of the default root.
  std::string appName;
  // The writable root; empty means FileUtils::defaultWritablePath(appName).
  std::string writablePath;
  // Stored settings file inside the writable root.
  std::string settingsFile = "settings.sqlite";
  // "-" is standard output; empty means no trace.
  std::string tracePath;
  // Texture decoding threads; 0 takes what the machine offers.
  int textureWorkers = 0;
  // Decoded pictures the texture cache keeps at most, in bytes (downloaded pages aside).
  std::size_t pictureBudget = std::size_t{64} << 20;
  // Real-time limits of every network transfer (tests shorten them).
  TransferLimits transferLimits;
  // What a downloaded package may take: its size, what it unpacks to, the free space kept.
  PackageLimits packageLimits;
  // Where the label fonts are looked for first (the resources folder's "fonts"); the build's
  // own folder follows.
  std::string labelFontFolder;
  // The time of day at launch in seconds since 1970; unset takes the system's. Fixed in tests
  // and scripts so that random orders and dates repeat.
  std::optional<double> wallClockAtLaunch;
  // Makes the platform in place of the window or headless backend (tests give one with a
  // real clock and a window of their own); empty takes the backend `headless` names.
  std::function<bool(const PlatformOptions&, Platform&, std::string&)> makePlatform;
};

// Everything the screens reach: platform, director, caches, stores, trace and the main-thread
// queue. Screens are built with no arguments, so they find the engine through current(), which
// the app sets at start and tests set and reset around each run.
class Engine {
 public:
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Null (message set) when the platform, the writable root or the trace cannot be opened.
  [[nodiscard]] static std::unique_ptr<Engine> create(const EngineOptions& options,
                                                      std::string& error);

  static Engine* current() { return current_; }
  static void setCurrent(Engine* engine) { current_ = engine; }

  Platform& platform() { return platform_; }
  Window& window() { return *platform_.window; }
  const Clock& clock() const { return *platform_.clock; }
  double appTime() const { return platform_.clock->now(); }
  // The time of day in seconds since 1970 (random seeds and dates read it).
  double wallTime() const { return wallClock_->now(); }
  bool isHeadless() const { return platform_.virtualClock != nullptr; }
  Director& director() { return *director_; }
  TextureCache& textureCache() { return *textureCache_; }
  AudioPlayer& audio() { return *audio_; }
  // The network thread that downloads run on; the HTTP client, whose posts run on threads of
  // their own; the outbox of form posts not yet acknowledged, over the client.
  NetWorker& netWorker() { return *netWorker_; }
  HttpClient& http() { return *http_; }
  Outbox& outbox() { return *outbox_; }
  const TransferLimits& transferLimits() const { return transferLimits_; }
  const PackageLimits& packageLimits() const { return packageLimits_; }
  Configuration& configuration() { return configuration_; }
  SettingsStore& settings() { return *settings_; }
  // The settings database file in the writable root (a script's expect-row reads it).
  const std::string& settingsPath() const { return settingsPath_; }
  FileUtils& fileUtils() { return fileUtils_; }
  const FileUtils& fileUtils() const { return fileUtils_; }
  Trace& trace() { return trace_; }
  MainThreadQueue& queue() { return queue_; }
  UrlOpener& urlOpener() { return *urlOpener_; }
  HostBridge& host() { return *host_; }
  // The texture cache, text rasterizer, audio and focus that scene nodes use.
  const SceneServices& sceneServices() const { return sceneServices_; }

  // Base addresses of the content server and the account web service, given by the app.
  void setServiceUrls(std::string content, std::string account) {
    contentUrl_ = std::move(content);
    accountUrl_ = std::move(account);
  }
  const std::string& contentUrl() const { return contentUrl_; }
  const std::string& accountUrl() const { return accountUrl_; }

  // Called when the window is hidden and shown again; by default they stop and start the frame
  // loop. The app replaces them with its own life-cycle handlers.
  std::function<void()> onEnterBackground;
  std::function<void()> onEnterForeground;

  // One frame: input, main-thread queue, ticks and actions, drawing. Headless, app time moves
  // on by the animation interval, except while background work is in flight or its completions
  // wait in the queue: then it holds
  // (and the frame sleeps a millisecond of real time) so completions land at the same app time.
  void runFrame();
  // Frames until the app ends; in a window paced at the animation interval.
  void run();
  // In a window, after a frame that began at frameStart: sleeps until the next one is due, or,
  // when nothing can change, waits for input, a post or the next call-back, at most `limit`
  // seconds. Headless it returns at once.
  void waitForNextFrame(std::chrono::steady_clock::time_point frameStart,
                        double limit = std::numeric_limits<double>::infinity());
  // How long the next frame may wait for input, a post or a call-back, at most `limit`: 0 when a
  // frame is due (something runs or may differ). A loop the browser drives skips frames for it.
  double restSeconds(double limit = std::numeric_limits<double>::infinity()) const;
  // Such a loop tells how long it skipped, which the next frame's step may cover in full.
  void noteIdleWait(double seconds);
  // Input, a wake or a post waits: the next frame is due whatever restSeconds says.
  bool hasPendingWork() { return !queue_.empty() || platform_.window->hasPendingEvent(); }
  bool hasEnded() const { return director_->hasEnded(); }
  // App time of the last touch, key or typed text; -infinity before the first.
  double lastInputTime() const { return lastInputTime_; }
  // False while the window is hidden (minimised); headless it is always shown.
  bool isWindowShown() const { return windowShown_; }
  // Ends the app at the start of the next frame, as a stop signal asks; safe from any thread.
  void requestStop(int signal);
  // The signal that stopped the app, 0 when none did.
  int stopSignal() const { return stopSignal_.load(); }

 private:
  Engine() = default;
  void handleEvent(const InputEvent& event);

  inline static Engine* current_ = nullptr;

  // Declaration order is teardown order reversed: the platform outlives all that draws on it.
  Trace trace_;
  Platform platform_;
  FileUtils fileUtils_;
  Configuration configuration_;
  std::string settingsPath_;
  std::unique_ptr<SettingsStore> settings_;
  MainThreadQueue queue_;
  std::unique_ptr<TracedUrlOpener> urlOpener_;
  std::unique_ptr<TracedHostBridge> host_;
  std::unique_ptr<TextureCache> textureCache_;
  std::unique_ptr<AudioPlayer> audio_;
  std::unique_ptr<NetWorker> netWorker_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Outbox> outbox_;
  TransferLimits transferLimits_;
  PackageLimits packageLimits_;
  std::unique_ptr<Director> director_;
  SceneServices sceneServices_;
  std::unique_ptr<WallClock> wallClock_;
  std::string contentUrl_;
  std::string accountUrl_;
  double lastFrameTime_ = -1;
  double lastInputTime_ = -std::numeric_limits<double>::infinity();
  bool windowShown_ = true;
  // Real seconds the last idle wait lasted, which the next frame's step may cover in full.
  double idleWaited_ = 0;
  std::atomic<int> stopSignal_{0};
};

}  // namespace wf::engine
