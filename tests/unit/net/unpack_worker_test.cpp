/*
 * Runs UnpackWorker on a real zip and checks how its reports reach the main thread. The worker's
 * thread posts progress and a final result to a MainThreadQueue, and the callbacks run only when a
 * test drains it. The tests differ in when they drain: after the end, all along the way, or once
 * the worker is destroyed.
 */
#include "engine/net/unpack_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "support/scratch_dir.h"
#include "support/zip_writer.h"

namespace wf::engine {
namespace {

constexpr int kEntries = 400;

class UnpackWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<test::ZipFixtureEntry> entries;
    for (int i = 0; i < kEntries; ++i)
      entries.push_back({"7/" + std::to_string(i) + ".txt", std::to_string(i)});
    std::string error;
    ASSERT_TRUE(test::writeZip(zipPath, entries, error)) << error;
  }

  // The callbacks run inside drain() on the test's thread, so these members need no lock.
  // percentsAtDone shows whether any progress arrived after the end.
  bool start(UnpackWorker& worker) {
    return worker.start(
        zipPath, folder, [this](float p) { percents.push_back(p); },
        [this](bool ok, const std::string& error) {
          doneCalls.push_back(ok);
          doneError = error;
          percentsAtDone = percents.size();
        });
  }

  // Waits (without running the queue) until the worker has posted its end.
  void waitForEnd() {
    // Gives up after at least 20 seconds. The assertion leaves only this helper, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    for (int i = 0; i < 20000 && queue.workInFlight(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(queue.workInFlight());
  }

  test::ScratchDir dir;
  // Both paths are built from dir, which must therefore be declared first.
  std::string zipPath = dir.file("package.zip");
  std::string folder = dir.file("book/");
  MainThreadQueue queue;
  std::vector<float> percents;
  std::vector<bool> doneCalls;
  std::string doneError;
  std::size_t percentsAtDone = 0;
};

TEST_F(UnpackWorkerTest, AFloodOfProgressLeavesOneReportQueuedAndTheLastValueArrives) {
  UnpackWorker worker(queue);
  ASSERT_TRUE(start(worker));
  ASSERT_NO_FATAL_FAILURE(waitForEnd());
  EXPECT_FALSE(worker.running());
  // Over four hundred reports made, while nothing drained the queue: one report and the end.
  EXPECT_EQ(queue.drain(), 2);
  EXPECT_EQ(percents, std::vector<float>{100});
  ASSERT_EQ(doneCalls, std::vector<bool>{true});
  // The one progress report ran before the end, not after it.
  EXPECT_EQ(percentsAtDone, 1u);
  EXPECT_EQ(test::readFileBytes(folder + "7/399.txt"), "399");
}

TEST_F(UnpackWorkerTest, ReportsDrainedAsTheyComeRiseOnceEachAndEndWithTheLast) {
  UnpackWorker worker(queue);
  ASSERT_TRUE(start(worker));
  EXPECT_FALSE(start(worker)) << "a second run while one is running";
  for (int i = 0; i < 20000 && doneCalls.empty(); ++i) {
    // At most one progress report and the end can be waiting at a time.
    EXPECT_LE(queue.drain(), 2);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(doneCalls, std::vector<bool>{true}) << doneError;
  ASSERT_FALSE(percents.empty());
  // How many reports get through depends on timing, so only their strict rise is checked.
  for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_LT(percents[i - 1], percents[i]);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(percentsAtDone, percents.size());
  // The worker takes another run once the first has ended.
  percents.clear();
  doneCalls.clear();
  ASSERT_TRUE(start(worker));
  ASSERT_NO_FATAL_FAILURE(waitForEnd());
  queue.drain();
  EXPECT_EQ(doneCalls, std::vector<bool>{true});
}

TEST_F(UnpackWorkerTest, AWorkerThatGoesAwayStopsAndItsQueuedReportsDoNothing) {
  {
    UnpackWorker worker(queue);
    ASSERT_TRUE(start(worker));
  }
  // The thread has ended and posted its end; none of it runs any more.
  EXPECT_FALSE(queue.workInFlight());
  // Tasks left in the queue still run here, after the worker is gone, and must not call back.
  queue.drain();
  EXPECT_TRUE(percents.empty());
  EXPECT_TRUE(doneCalls.empty());
}

}  // namespace
}  // namespace wf::engine
