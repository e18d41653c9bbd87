#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/net/net_worker.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// Starts a background job that waits for `go`, then posts a completion; returns what joins it.
using StartJob = std::function<std::function<void()>(Engine&, std::shared_future<void> go,
                                                     std::function<void()> completion)>;

// A job on its own thread with a ticket, as a screen's beginWork() hands one out: it posts its
// completion, then gives the ticket back.
std::function<void()> ticketJob(Engine& engine, std::shared_future<void> go,
                                std::function<void()> completion) {
  auto worker = std::make_shared<std::thread>(
      [&queue = engine.queue(), ticket = engine.queue().beginWork(), go, completion]() mutable {
        go.wait();
        queue.post(completion);
        ticket.release();
      });
  return [worker] { worker->join(); };
}

// A job on the engine's network thread, which holds the ticket for it.
std::function<void()> netJob(Engine& engine, std::shared_future<void> go,
                             std::function<void()> completion) {
  auto finished = std::make_shared<std::promise<void>>();
  std::shared_future<void> done = finished->get_future().share();
  engine.netWorker().submit(
      [&queue = engine.queue(), go, completion, finished](const std::atomic<bool>&) {
        go.wait();
        queue.post(completion);
        finished->set_value();
      });
  return [done] { done.wait(); };
}

// Headless, app time stands still while background work runs and until its completion has been
// delivered, however many frames pass; so the completion lands at the time the work began.
TEST(HeadlessHold, AppTimeWaitsForBackgroundWorkAndItsCompletion) {
  const struct Case {
    const char* name;
    StartJob start;
  } cases[] = {{"ticket", ticketJob}, {"network", netJob}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir;
    EngineOptions options;
    options.headless = true;
    options.writablePath = dir.path();
    std::string error;
    std::unique_ptr<Engine> engine = Engine::create(options, error);
    ASSERT_NE(engine, nullptr) << error;
    engine->director().runWithScene(Scene::create());
    engine->runFrame();
    const double began = engine->appTime();

    std::promise<void> go;
    double deliveredAt = -1;
    std::function<void()> join =
        c.start(*engine, go.get_future().share(), [&] { deliveredAt = engine->appTime(); });
    for (int i = 0; i < 5; ++i) engine->runFrame();
    EXPECT_EQ(engine->appTime(), began) << "a frame moved app time while the job ran";
    EXPECT_EQ(deliveredAt, -1);

    go.set_value();
    join();
    // The job has finished and its completion waits in the queue: this frame delivers it and
    // still does not move on.
    engine->runFrame();
    EXPECT_EQ(deliveredAt, began);
    EXPECT_EQ(engine->appTime(), began);

    // A ticket given back after the post may trail the job by a moment; then time runs again.
    for (int i = 0; i < 1000 && engine->queue().workInFlight(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine->runFrame();
    EXPECT_GT(engine->appTime(), began);
  }
}

}  // namespace
}  // namespace wf::engine
