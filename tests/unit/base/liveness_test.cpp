/*
 * Tests two lifetime helpers. A guard wraps callbacks so that they do nothing once their owner is
 * destroyed or revoked, and hands out watches that tell whether it is still alive. A ticket counts
 * as work in flight on a main thread queue from the moment it is made until it is released,
 * replaced or destroyed, and moving it carries the count along.
 */
#include "engine/base/liveness.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "engine/base/main_thread_queue.h"

namespace wf::engine {
namespace {

TEST(LivenessGuard, GuardedCallsStopWhenTheOwnerGoesOrIsRevoked) {
  int calls = 0;
  std::function<void(int)> late;
  LivenessGuard::Watch watch;
  {
    LivenessGuard owner;
    late = owner.guard([&](int n) { calls += n; });
    watch = owner.watch();
    late(2);
    EXPECT_TRUE(watch.alive());
  }
  // The owner is gone, so this call is dropped and the total stays at the 2 added before.
  late(5);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(watch.alive());
  EXPECT_FALSE(LivenessGuard::Watch().alive());

  LivenessGuard revoked;
  auto early = revoked.guard([&] { ++calls; });
  revoked.revoke();
  early();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(revoked.revoked());
}

TEST(LivenessGuard, ACopiedOwnerHasATokenOfItsOwn) {
  // Held in an optional so that the original can be destroyed before its copy.
  std::optional<LivenessGuard> original(std::in_place);
  LivenessGuard copy = *original;
  LivenessGuard assigned;
  LivenessGuard::Watch assignedBefore = assigned.watch();
  assigned = copy;
  LivenessGuard::Watch ofCopy = copy.watch();
  original.reset();
  EXPECT_TRUE(ofCopy.alive());
  // Assignment keeps the target's own token: watches taken before still see it alive.
  EXPECT_TRUE(assignedBefore.alive());
}

TEST(WorkTicket, CountsFromMakingToReleaseMoveOrDestruction) {
  MainThreadQueue queue;
  EXPECT_FALSE(queue.workInFlight());
  {
    WorkTicket ticket = queue.beginWork();
    EXPECT_TRUE(ticket.held());
    EXPECT_TRUE(queue.workInFlight());
    WorkTicket moved = std::move(ticket);
    EXPECT_FALSE(ticket.held());
    EXPECT_TRUE(queue.workInFlight());
    moved.release();
    // A second release must not lower the count again.
    moved.release();
    EXPECT_FALSE(queue.workInFlight());
    WorkTicket second = queue.beginWork();
    second = queue.beginWork();  // the first one ends as it is replaced
    WorkTicket third = queue.beginWork();
    third.release();
    EXPECT_TRUE(queue.workInFlight());
  }
  // A ticket dropped without release still ends its count.
  EXPECT_FALSE(queue.workInFlight());
}

TEST(WorkTicket, TravelsToAWorkerThatPostsThenReleases) {
  MainThreadQueue queue;
  int ran = 0;
  WorkTicket ticket = queue.beginWork();
  std::thread worker([&queue, &ran, t = std::move(ticket)]() mutable {
    // Posting comes before the release, so there is no moment when the queue looks both empty and
    // idle while a result is still on its way.
    queue.post([&ran] { ++ran; });
    t.release();
  });
  worker.join();
  EXPECT_FALSE(queue.workInFlight());
  EXPECT_FALSE(queue.empty());
  // The posted task runs here, on the thread that drains, not in the worker.
  EXPECT_EQ(queue.drain(), 1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace wf::engine
