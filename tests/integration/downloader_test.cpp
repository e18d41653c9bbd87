#include "engine/net/downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/net_worker.h"
#include "support/json_line.h"
#include "support/local_server.h"
#include "support/scratch_dir.h"
#include "support/scripted_peer.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using engine::Downloader;
using engine::DownloadError;
using engine::DownloadTask;
using test::PeerConnection;
using test::ScriptedPeer;

// What the call-backs saw, in order, and how many ran in each drain of the queue.
struct Seen {
  struct Report {
    std::int64_t received, expected;
  };
  // Counts are for the whole file, so a resumed task starts above zero; expected is 0 when the
  // answer gave no length.
  std::vector<Report> progress;
  int successes = 0;
  int errors = 0;
  // A DownloadError as an int, which is how onTaskError hands it over. It means something only
  // when errors is above 0.
  int errorCode = 0;
  // The detail behind errorCode: the HTTP status for HttpStatus, and for Redirect the number of
  // the redirect that was refused.
  int internalCode = 0;
  std::string message;
  std::thread::id thread;
  // Fed from reportsThisDrain after each drain in download(); tests that drain the queue
  // themselves leave it at 0.
  int maxReportsPerDrain = 0;
  // Counts rather than flags are kept, so a task that ended twice would show as 2 and fail the
  // tests that expect 1.
  bool done() const { return successes + errors > 0; }
};

// Repeatable filler: the same n and seed give the same bytes, so a test can compare a file with a
// body it computed itself. Each byte is the low eight bits of the shifted sum. With seed 1, i = 0
// gives 1 >> 11 = 0, and i = 1 gives 2654435762 >> 11 = 1296111, whose low byte is 239.
std::string bytesOf(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u + seed) >> 11);
  return s;
}

class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(trace.open(dir.file("trace.jsonl"), error)) << error;
    worker.emplace(queue);
    // Short limits, so that a stalled peer fails within a few seconds. Tests that must rule out a
    // time-out call make() again with long ones.
    make(engine::TransferLimits{5, 2});
  }
  void TearDown() override {
    // The downloader was built on a reference to the worker, so it has to go first.
    downloader.reset();
    worker.reset();
  }

  void make(engine::TransferLimits limits, engine::PackageLimits packageLimits = {}) {
    downloader.emplace(*worker, &trace, limits, packageLimits);
    downloader->onTaskProgress = [this](const DownloadTask&, std::int64_t, std::int64_t got,
                                        std::int64_t total) {
      seen.progress.push_back({got, total});
      ++reportsThisDrain;
    };
    downloader->onFileTaskSuccess = [this](const DownloadTask& task) {
      ++seen.successes;
      seen.thread = std::this_thread::get_id();
      EXPECT_EQ(task.identifier, "3");
    };
    downloader->onTaskError = [this](const DownloadTask&, int code, int internal,
                                     const std::string& message) {
      ++seen.errors;
      seen.errorCode = code;
      seen.internalCode = internal;
      seen.message = message;
      seen.thread = std::this_thread::get_id();
    };
  }

  // Starts a download to dest and runs the queue, one drain a "frame", until it has ended.
  void download(const std::string& url) {
    // Cleared per task, so the counts that a test checks belong to its latest download alone.
    seen = Seen{};
    downloader->createDownloadFileTask(url, dest, "3");
    // A deadline in real time turns a task that never ends into a failed assertion instead of a
    // hang.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!seen.done() && std::chrono::steady_clock::now() < end) {
      // Zeroed before each drain, because the progress call-back adds to it while the drain runs.
      reportsThisDrain = 0;
      queue.drain();
      seen.maxReportsPerDrain = std::max(seen.maxReportsPerDrain, reportsThisDrain);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion returns from this helper but not from the test that called it, which is
    // why callers wrap download() in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(seen.done()) << url;
    // The call-back ran on the thread that drains the queue, not on the one that moved the bytes.
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    // However many pieces arrived since the last frame, they may cost one progress report at most.
    EXPECT_LE(seen.maxReportsPerDrain, 1);
    // The end of the task can be seen a moment before its work is off the queue's books. Waiting
    // for that, then draining once more, keeps leftovers of this task out of the next download.
    for (int i = 0; i < 1000 && queue.workInFlight(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    queue.drain();
    EXPECT_FALSE(queue.workInFlight());
  }

  // Where the unfinished bytes of dest are kept until the file is whole.
  std::string partial() const { return Downloader::partialPath(dest); }

  test::ScratchDir dir;
  engine::Trace trace;
  engine::MainThreadQueue queue;
  std::optional<engine::NetWorker> worker;
  std::optional<Downloader> downloader;
  // Its initialiser calls dir.file(), so dir has to be declared above it.
  std::string dest = dir.file("root/105/105.zip");
  Seen seen;
  int reportsThisDrain = 0;
};

TEST_F(DownloaderTest, PackageFromTheLocalServerArrivesWholeWithProgressAndTrace) {
  // 6 << 20 is 6291456 bytes, enough for the body to arrive in many pieces.
  const std::string package = bytesOf(6 << 20, 1);
  fs::create_directories(dir.file("content/book_kb"));
  dir.write("content/book_kb/105.zip", package);
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(dir.file("content"), error)) << error;
  const std::string url = server.base() + "/book_kb/105.zip";
  ASSERT_NO_FATAL_FAILURE(download(url));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_TRUE(test::readFileBytes(dest) == package);
  EXPECT_FALSE(fs::exists(partial()));
  ASSERT_FALSE(seen.progress.empty());
  // The last report must reach the full size; a bar driven by it would otherwise stop short of the
  // end.
  EXPECT_EQ(seen.progress.back().received, static_cast<std::int64_t>(package.size()));
  for (const auto& r : seen.progress) {
    EXPECT_EQ(r.expected, static_cast<std::int64_t>(package.size()));
  }
  auto events = test::parseJsonLines(test::readFileBytes(dir.file("trace.jsonl")));
  // Captures events by reference, so after the trace is read again below the same lambda counts in
  // the new lines.
  auto count = [&](std::initializer_list<std::pair<std::string, engine::Value>> fields) {
    return std::count_if(events.begin(), events.end(),
                         [&](const engine::ValueMap& e) { return test::hasFields(e, fields); });
  };
  // Two trace lines name both the address and the destination, while just one line for this
  // destination is marked done.
  EXPECT_EQ(count({{"ev", "download"}, {"url", url}, {"dest", dest}}), 2);
  EXPECT_EQ(count({{"ev", "download"}, {"dest", dest}, {"done", true}}), 1);

  // A missing package is the server's 404, and nothing lands at the destination.
  fs::remove(dest);
  ASSERT_NO_FATAL_FAILURE(download(server.base() + "/book_kb/999.zip"));
  EXPECT_EQ(seen.errors, 1);
  EXPECT_EQ(seen.errorCode, static_cast<int>(DownloadError::HttpStatus));
  EXPECT_EQ(seen.internalCode, 404);
  EXPECT_EQ(seen.message, "download failed with HTTP status 404");
  EXPECT_FALSE(fs::exists(dest));
  events = test::parseJsonLines(test::readFileBytes(dir.file("trace.jsonl")));
  EXPECT_EQ(count({{"ev", "download"},
                   {"error", true},
                   {"message", "download failed with HTTP status 404"}}),
            1);
}

// Puts an older file at dest before each failing download and expects the same bytes there
// afterwards, so a failure neither replaces nor removes what was installed.
TEST_F(DownloaderTest, FailuresNeverLeaveAFileAtTheDestination) {
  const std::string old = "the package installed before";
  // The path in the request head selects the misbehaviour. The handler has no branch for other
  // paths, so it sends nothing for them.
  ScriptedPeer peer([](const std::string& head, PeerConnection& c) {
    if (head.find("/status") != std::string::npos) {
      c.send(ScriptedPeer::answer(500, {}, "<html>server error</html>"));
    } else if (head.find("/cut") != std::string::npos) {
      // Promises 100000 bytes and sends 30000; the connection then ends 70000 short, which has to
      // count as a failure and not as a small file.
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(30000, 'c'));
    } else if (head.find("/stray") != std::string::npos) {
      // A 206 in reply to a plain request. No partial file exists at this point, so the downloader
      // had no reason to ask for a range.
      c.send(
          ScriptedPeer::answer(206, {"Content-Range: bytes 500-999/1000"}, std::string(500, 'p')));
    } else if (head.find("/stall") != std::string::npos) {
      // Some body arrives first, so the time-out has to catch silence in the middle of a transfer
      // and not just a missing answer.
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 's'));
      c.stall(20);
    }
  });
  struct Case {
    const char* what;
    std::string url;
    DownloadError code;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {"a server error", peer.url("/status"), DownloadError::HttpStatus, "HTTP status 500"},
      {"a body cut short", peer.url("/cut"), DownloadError::Network, "transfer closed"},
      {"a stalled server", peer.url("/stall"), DownloadError::TooSlow, "too slow"},
      {"a part never asked for", peer.url("/stray"), DownloadError::HttpStatus, "not asked for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(dir.file("root/105"));
    // Written anew for each case, so one case that damaged the file could not spoil the check of
    // the next.
    dir.write("root/105/105.zip", old);
    auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(download(c.url));
    EXPECT_EQ(seen.errors, 1);
    EXPECT_EQ(seen.errorCode, static_cast<int>(c.code));
    EXPECT_NE(seen.message.find(c.reason), std::string::npos) << seen.message;
    // What was there before is untouched.
    EXPECT_EQ(test::readFileBytes(dest), old);
    // Ten seconds is half of the peer's 20 second stall, so the stalled case passes only if the
    // downloader gave up by itself before the peer let go.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The cut and stalled cases may leave bytes behind; the next case must start from nothing.
    fs::remove(partial());
  }
  // Nothing listening at all (port 1 on loopback is never served).
  ASSERT_NO_FATAL_FAILURE(download("http://127.0.0.1:1/x.zip"));
  EXPECT_EQ(seen.errorCode, static_cast<int>(DownloadError::Network));
  // Without its first letter the word matches with either a capital or a small c.
  EXPECT_NE(seen.message.find("onnect"), std::string::npos) << seen.message;
  EXPECT_EQ(test::readFileBytes(dest), old);
}

// The peer sends an ETag and honours If-Range itself; `cutAt` bytes of the first answer reach
// the client before the connection drops.
struct ResumingPeer {
  // The version being served. Tests replace body and etag together between downloads to stand for
  // a changed package.
  std::string body;
  std::string etag = "\"v1\"";
  // Works once: answer() sets it back to 0 after the cut, so the request after that is served in
  // full. 0 means no cut.
  std::size_t cutAt = 0;

  // A 206 answer with the rest of `of` from `from` on, under the validator `tag`.
  static std::string part(const std::string& of, std::size_t from, const std::string& tag) {
    // The last position in Content-Range is inclusive, hence size - 1: 300000 bytes from 100000 on
    // give "bytes 100000-299999/300000". from must not lie beyond the end, or substr throws.
    return ScriptedPeer::answer(
        206,
        {"ETag: " + tag, "Content-Range: bytes " + std::to_string(from) + "-" +
                             std::to_string(of.size() - 1) + "/" + std::to_string(of.size())},
        of.substr(from));
  }

  // Sends the rest of the body when the client's validator matches etag, and the whole body
  // otherwise. A range under an old validator therefore falls through to a 200.
  void answer(const std::string& head, PeerConnection& c) {
    std::string range = ScriptedPeer::header(head, "Range");
    std::string ifRange = ScriptedPeer::header(head, "If-Range");
    if (!range.empty() && ifRange == etag) {
      // substr(6) drops "bytes=" and stoul stops at the dash, so "bytes=150000-" becomes 150000.
      c.send(part(body, std::stoul(range.substr(6)), etag));
      return;
    }
    std::string whole = ScriptedPeer::answer(200, {"ETag: " + etag}, body);
    if (cutAt > 0) {
      // whole.size() - body.size() is the length of the head, so the cut is counted in body bytes:
      // with cutAt 150000 the client gets the full head and the first 150000 bytes of the body.
      c.send(whole.substr(0, whole.size() - body.size() + cutAt));
      cutAt = 0;
      return;
    }
    c.send(whole);
  }
};

// The first task is cut and leaves its part on disk; the second, for the same address and
// destination, asks for the remainder and joins the two.
TEST_F(DownloaderTest, ACutDownloadContinuesWithARangeAndCountsTheWholeFile) {
  ResumingPeer script{bytesOf(400000, 2)};
  script.cutAt = 150000;
  // The handler refers to script, which is declared first and so outlives the peer.
  ScriptedPeer peer([&script](const std::string& h, PeerConnection& c) { script.answer(h, c); });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  EXPECT_FALSE(fs::exists(dest));
  // What did arrive is kept to the byte, since its size becomes the offset of the next request.
  EXPECT_EQ(fs::file_size(partial()), 150000u);

  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_TRUE(test::readFileBytes(dest) == script.body);
  auto heads = peer.requests();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(ScriptedPeer::header(heads[1], "Range"), "bytes=150000-");
  // If-Range repeats the ETag of the first answer, which the downloader had to keep from one task
  // to the next.
  EXPECT_EQ(ScriptedPeer::header(heads[1], "If-Range"), "\"v1\"");
  ASSERT_FALSE(seen.progress.empty());
  // Progress carries on from the 150000 bytes already on disk instead of starting again at 0.
  EXPECT_GE(seen.progress.front().received, 150000);
  // The second answer holds just 250000 bytes, but the total reported is still that of the whole
  // file.
  for (const auto& r : seen.progress) EXPECT_EQ(r.expected, 400000);
  EXPECT_EQ(seen.progress.back().received, 400000);
  EXPECT_FALSE(fs::exists(partial()));
  // Once the file is complete, the stored validator describes no partial file and has to go with
  // it.
  EXPECT_FALSE(fs::exists(Downloader::validatorPath(dest)));
}

// Asked to continue a cut download, the peer answers 206 from another offset than the one asked
// for: that part is never spliced into the file. The task fails, the partial file and its
// validator go, and the next task fetches the file whole.
TEST_F(DownloaderTest, APartFromAnotherOffsetIsNotSplicedInAndTheNextTaskStartsAgain) {
  ResumingPeer script{bytesOf(300000, 6)};
  script.cutAt = 120000;
  // Makes the wrong offset happen once; the third request then reaches the well-behaved script.
  bool shiftNext = true;
  ScriptedPeer peer([&](const std::string& head, PeerConnection& c) {
    // The first request has no Range, so it passes through to script.answer() and is cut at
    // 120000.
    if (shiftNext && !ScriptedPeer::header(head, "Range").empty()) {
      shiftNext = false;
      c.send(ResumingPeer::part(script.body, 100000, script.etag));  // not the 120000 asked for
      return;
    }
    script.answer(head, c);
  });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  // Fatal, because without this partial file the second task would send no Range and the test
  // would prove nothing.
  ASSERT_EQ(fs::file_size(partial()), 120000u);

  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  EXPECT_EQ(seen.errors, 1);
  EXPECT_EQ(seen.errorCode, static_cast<int>(DownloadError::HttpStatus));
  EXPECT_NE(seen.message.find("not asked for"), std::string::npos) << seen.message;
  EXPECT_EQ(ScriptedPeer::header(peer.requests()[1], "Range"), "bytes=120000-");
  EXPECT_FALSE(fs::exists(dest));
  // Were the part kept, the next task would ask for the same range again; without it that task has
  // to start from the beginning.
  EXPECT_FALSE(fs::exists(partial()));
  EXPECT_FALSE(fs::exists(Downloader::validatorPath(dest)));

  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  // An empty string here means that the request carried no Range header at all.
  EXPECT_EQ(ScriptedPeer::header(peer.requests().back(), "Range"), "");
  EXPECT_TRUE(test::readFileBytes(dest) == script.body);
  EXPECT_EQ(seen.progress.back().received, 300000);
}

// The client asks to resume under "v1", the peer now serves "v2", and the 200 that comes back has
// to replace the old part instead of being appended to it.
TEST_F(DownloaderTest, APackageChangedOnTheServerIsFetchedWhole) {
  ResumingPeer script{bytesOf(300000, 3)};
  script.cutAt = 100000;
  ScriptedPeer peer([&script](const std::string& h, PeerConnection& c) { script.answer(h, c); });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  // A new package under a new validator: the range is not honoured, the whole file comes.
  script.body = bytesOf(250000, 4);
  // The If-Range "v1" no longer equals this, so answer() skips the 206. cutAt is already 0, so the
  // body comes complete.
  script.etag = "\"v2\"";
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_TRUE(test::readFileBytes(dest) == script.body);
  // 250000 and not 350000: the 100000 bytes of the old version are neither kept nor counted.
  EXPECT_EQ(seen.progress.back().received, 250000);
}

// The first answer has no length and ends with the connection; the later ones have a length but
// break off, and carry neither ETag nor date.
TEST_F(DownloaderTest, WithoutALengthThereIsNoTotalAndWithoutAValidatorNoResume) {
  const std::string body = bytesOf(70000, 5);
  int calls = 0;
  ScriptedPeer peer([&](const std::string&, PeerConnection& c) {
    ++calls;
    // No length: the body ends with the connection.
    if (calls == 1) {
      c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
    } else {
      // Serves the second and the third request alike: 100 bytes of the promised 70000.
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n" + body.substr(0, 100));
    }
  });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/a.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_TRUE(test::readFileBytes(dest) == body);
  // An unknown total is reported as 0, even in the last report when the size received is known.
  for (const auto& r : seen.progress) EXPECT_EQ(r.expected, 0);

  // Cut, but the answer had no validator: the next request asks for the whole file again.
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/a.zip")));
  ASSERT_EQ(seen.errors, 1);
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/a.zip")));
  // The outcome of this third task does not matter, only that it sent no Range although the one
  // before was cut.
  EXPECT_EQ(ScriptedPeer::header(peer.requests().back(), "Range"), "");
}

// The package limit bounds what a peer can make the app write: an announced length over it is
// refused before a byte is written, a body that runs past it (announced honestly or not at all)
// stops at the limit, and a package of exactly the limit arrives. No part file stays behind.
TEST_F(DownloaderTest, ThePackageLimitBoundsAnnouncedAndReceivedBytes) {
  constexpr std::size_t kLimit = 50000;
  engine::PackageLimits packageLimits;
  packageLimits.maxPackageBytes = kLimit;
  packageLimits.reserveBytes = 0;
  make(engine::TransferLimits{5, 2}, packageLimits);
  struct Case {
    const char* name;
    std::size_t announced;  // 0: no Content-Length, the body ends with the connection
    std::size_t sent;
    bool arrives;
  };
  const Case cases[] = {
      {"exactly the limit", kLimit, kLimit, true},
      {"announced one byte over", kLimit + 1, kLimit + 1, false},
      {"announced far over, nothing sent", 10 * kLimit, 0, false},
      {"no length, exactly the limit", 0, kLimit, true},
      {"no length, past the limit", 0, 3 * kLimit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = bytesOf(c.sent, 9);
    ScriptedPeer peer([&](const std::string&, PeerConnection& conn) {
      std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
      if (c.announced > 0) head += "Content-Length: " + std::to_string(c.announced) + "\r\n";
      if (!conn.send(head + "\r\n")) return;
      for (std::size_t at = 0; at < body.size(); at += 4096) {
        if (!conn.send(body.substr(at, 4096))) return;
      }
    });
    fs::remove(dest);
    ASSERT_NO_FATAL_FAILURE(download(peer.url("/big.zip")));
    if (c.arrives) {
      ASSERT_EQ(seen.successes, 1) << seen.message;
      EXPECT_TRUE(test::readFileBytes(dest) == body);
      continue;
    }
    ASSERT_EQ(seen.errors, 1);
    EXPECT_EQ(seen.errorCode, static_cast<int>(DownloadError::TooLarge)) << seen.message;
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_FALSE(fs::exists(partial()));
    // An announced length is refused from the headers, before the body is looked at.
    const bool byHeaders = c.announced > kLimit;
    EXPECT_NE(seen.message.find(byHeaders ? "more than the" : "grew beyond"), std::string::npos)
        << seen.message;
  }
}

// Destroys the downloader in the middle of a transfer and checks that the work ends soon and that
// no call-back follows.
TEST_F(DownloaderTest, ADownloaderThatGoesAwayStopsItsTransferAndReportsNothing) {
  // With limits of 600 no time-out can end the transfer during the test, which leaves the
  // destruction as its cause.
  make(engine::TransferLimits{600, 600});
  ScriptedPeer peer([](const std::string&, PeerConnection& c) {
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nxx");
    c.stall(20);
  });
  downloader->createDownloadFileTask(peer.url("/a.zip"), dest, "3");
  // Gives the transfer time to connect and to get into the stall, so that there is something
  // running to stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto start = std::chrono::steady_clock::now();
  downloader.reset();
  // Waits without draining: the transfer has to wind down without help from the main thread.
  for (int i = 0; i < 5000 && queue.workInFlight(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(queue.workInFlight());
  // Far below the peer's 20 second stall, so the end cannot come from the peer closing the
  // connection.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  // Runs whatever the transfer may still have posted; none of it may reach the call-backs.
  queue.drain();
  EXPECT_EQ(seen.successes + seen.errors, 0);
  EXPECT_FALSE(fs::exists(dest));
}

// Redirects are followed hop by hop within their limits; every other answer but 200 and 206 is
// an error that names its status, and nothing lands at the destination.
TEST_F(DownloaderTest, RedirectsAreFollowedWithinTheirLimitsAndOtherStatusesFail) {
  const std::string body = bytesOf(50000, 7);
  // The handler needs the peer's own address for absolute redirects, but the peer is built from
  // the handler. The pointer closes that circle and is set before the first request is made.
  ScriptedPeer* self = nullptr;
  ScriptedPeer peer([&](const std::string& head, PeerConnection& c) {
    // Cuts the path out of the request line: in "GET /hops/4 HTTP/1.1" the second space is at 11,
    // so 11 - 4 = 7 characters from position 4 give "/hops/4".
    std::string path = head.substr(4, head.find(' ', 4) - 4);
    auto redirect = [&](int status, const std::string& to) {
      c.send(ScriptedPeer::answer(status, {"Location: " + to}, "<html>moved</html>"));
    };
    if (path == "/ok") {
      c.send(ScriptedPeer::answer(200, {}, body));
    } else if (path.rfind("/hops/", 0) == 0) {
      int left = std::stoi(path.substr(6));
      // A relative Location that counts down. /hops/4 goes by 3, 2, 1 and 0 to /ok, which makes
      // five redirects; /hops/5 would need six.
      redirect(302, left == 0 ? "/ok" : "/hops/" + std::to_string(left - 1));
    } else if (path.rfind("/moved/", 0) == 0) {
      // An absolute Location, so both forms of address are covered. The status comes from the
      // path: /moved/307 answers 307.
      redirect(std::stoi(path.substr(7)), self->url("/ok"));
    } else if (path == "/to-file") {
      redirect(301, "file:///etc/passwd");
    } else if (path == "/to-ftp") {
      redirect(302, "ftp://127.0.0.1/x.zip");
    } else if (path == "/no-location") {
      c.send(ScriptedPeer::answer(301, {}, "<html>moved</html>"));
    } else {
      // Any other path names its own status, so /404 answers 404 with an empty body.
      c.send(ScriptedPeer::answer(std::stoi(path.substr(1)), {}, ""));
    }
  });
  self = &peer;
  struct Case {
    const char* path;
    DownloadError code;  // Network stands for success here
    // The expected internalCode: 6 for /hops/5, whose sixth redirect is refused, 1 where the very
    // first is, and otherwise the status itself.
    int internal;
  };
  const Case cases[] = {
      {"/moved/301", DownloadError::Network, 0}, {"/moved/302", DownloadError::Network, 0},
      {"/moved/303", DownloadError::Network, 0}, {"/moved/307", DownloadError::Network, 0},
      {"/moved/308", DownloadError::Network, 0}, {"/hops/4", DownloadError::Network, 0},
      {"/hops/5", DownloadError::Redirect, 6},   {"/to-file", DownloadError::Redirect, 1},
      {"/to-ftp", DownloadError::Redirect, 1},   {"/no-location", DownloadError::HttpStatus, 301},
      {"/204", DownloadError::HttpStatus, 204},  {"/304", DownloadError::HttpStatus, 304},
      {"/201", DownloadError::HttpStatus, 201},  {"/404", DownloadError::HttpStatus, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Takes away the file of an earlier success, so the check for an absent file speaks for this
    // case alone.
    fs::remove(dest);
    ASSERT_NO_FATAL_FAILURE(download(peer.url(c.path)));
    if (c.code == DownloadError::Network) {
      ASSERT_EQ(seen.successes, 1) << seen.message;
      EXPECT_TRUE(test::readFileBytes(dest) == body);
      continue;
    }
    ASSERT_EQ(seen.errors, 1);
    EXPECT_EQ(seen.errorCode, static_cast<int>(c.code)) << seen.message;
    EXPECT_EQ(seen.internalCode, c.internal) << seen.message;
    if (c.code == DownloadError::HttpStatus) {
      EXPECT_EQ(seen.message, "download failed with HTTP status " + std::to_string(c.internal));
    }
    EXPECT_FALSE(fs::exists(dest));
  }
  // Five hops are the most: /hops/5 reached /hops/0 by five, whose sixth was never followed,
  // nor was any to a foreign scheme. The file came five times by a single redirect, once by
  // five.
  const auto heads = peer.requests();
  EXPECT_EQ(std::count_if(heads.begin(), heads.end(),
                          [](const std::string& h) { return h.rfind("GET /ok ", 0) == 0; }),
            6);
  // The chains from /hops/4 and /hops/5 both get as far as /hops/0, but only the first goes on to
  // /ok. The space after the path makes the prefix match that path exactly.
  EXPECT_EQ(std::count_if(heads.begin(), heads.end(),
                          [](const std::string& h) { return h.rfind("GET /hops/0 ", 0) == 0; }),
            2);
}

// Checks the rule by itself, without a server. The scheme is compared without regard to case, http
// may go up to https but not back, and an empty target is refused.
TEST(DownloaderRedirect, OnlyHttpAndHttpsAreFollowedAndNeverDownFromHttps) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"http://a/x.zip", "http://b/x.zip", true},      {"http://a/x.zip", "https://b/x.zip", true},
      {"https://a/x.zip", "https://b/x.zip", true},    {"https://a/x.zip", "HTTPS://b/x.zip", true},
      {"https://a/x.zip", "http://a/x.zip", false},    {"HTTPS://a/x.zip", "http://a/x.zip", false},
      {"http://a/x.zip", "file:///etc/passwd", false}, {"http://a/x.zip", "ftp://a/x.zip", false},
      {"http://a/x.zip", "gopher://a/", false},        {"http://a/x.zip", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Downloader::isRedirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  }
}

// The server answers the range from the right offset but for a package that changed under the
// same name: its part is never joined to the old one.
TEST_F(DownloaderTest, APartOfAnotherVersionIsNotSplicedIn) {
  ResumingPeer script{bytesOf(300000, 8)};
  script.cutAt = 90000;
  // Set after the first download, so the first answer is the ordinary one that gets cut.
  bool changed = false;
  ScriptedPeer peer([&](const std::string& head, PeerConnection& c) {
    std::string range = ScriptedPeer::header(head, "Range");
    if (changed && !range.empty()) {
      // Ignores If-Range and sends the rest of the new version.
      c.send(ResumingPeer::part(script.body, std::stoul(range.substr(6)), "\"v2\""));
      return;
    }
    script.answer(head, c);
  });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  ASSERT_EQ(fs::file_size(partial()), 90000u);
  // The new version has the same 300000 bytes, so offset and total in Content-Range fit the old
  // part perfectly. Just the ETag of the 206 tells the two apart.
  script.body = bytesOf(300000, 9);
  script.etag = "\"v2\"";
  changed = true;
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  EXPECT_EQ(seen.errorCode, static_cast<int>(DownloadError::HttpStatus));
  EXPECT_NE(seen.message.find("another version"), std::string::npos) << seen.message;
  // The client did send the old validator; it is the peer that ignored it, so the client has to
  // compare the ETag of the answer as well.
  EXPECT_EQ(ScriptedPeer::header(peer.requests()[1], "If-Range"), "\"v1\"");
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_FALSE(fs::exists(partial()));
  EXPECT_FALSE(fs::exists(Downloader::validatorPath(dest)));
  // The next task asks for the whole of the new version.
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_EQ(ScriptedPeer::header(peer.requests().back(), "Range"), "");
  EXPECT_TRUE(test::readFileBytes(dest) == script.body);
}

// Cancelled with part of the body in: the partial file stays for a resume when the answer had
// a validator and goes when it had none; no call-back runs, the trace ends with "cancelled".
TEST_F(DownloaderTest, CancelKeepsAResumablePartAndRemovesAnyOther) {
  // Long limits keep a time-out from ending the stalled transfer before cancel() does.
  make(engine::TransferLimits{600, 600});
  struct Case {
    const char* what;
    std::vector<std::string> headers;
    bool partKept;
  };
  // Either kind of validator is enough to keep the part; without one a later task could not tell
  // whether its bytes still fit.
  const Case cases[] = {
      {"with an ETag", {"ETag: \"v1\""}, true},
      {"with a date", {"Last-Modified: Wed, 21 Oct 2015 07:28:00 GMT"}, true},
      {"without a validator", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> served{0};
    ScriptedPeer peer([&](const std::string&, PeerConnection& conn) {
      std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n";
      for (const std::string& h : c.headers) head += h + "\r\n";
      conn.send(head + "\r\n" + std::string(30000, 'k'));
      ++served;
      conn.stall(30);
    });
    seen = Seen{};
    downloader->createDownloadFileTask(peer.url("/a.zip"), dest, "3");
    // Cancels at a known point: all 30000 bytes sent have been reported, so the size of the kept
    // part can be checked exactly.
    for (int i = 0; i < 5000 && (seen.progress.empty() || seen.progress.back().received < 30000);
         ++i) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(seen.progress.empty());
    ASSERT_EQ(seen.progress.back().received, 30000);
    downloader->cancel();
    // cancel() need not have finished the work when it returns, so the test goes on draining until
    // the queue counts none.
    for (int i = 0; i < 5000 && queue.workInFlight(); ++i) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(queue.workInFlight());
    queue.drain();
    EXPECT_EQ(seen.successes + seen.errors, 0);
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_EQ(fs::exists(partial()), c.partKept);
    if (c.partKept) {
      EXPECT_EQ(fs::file_size(partial()), 30000u);
    }
    // The part and its validator stay or go together, because neither is of use alone.
    EXPECT_EQ(fs::exists(Downloader::validatorPath(dest)), c.partKept);
    auto events = test::parseJsonLines(test::readFileBytes(dir.file("trace.jsonl")));
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(test::hasFields(events.back(),
                                {{"ev", "download"}, {"error", true}, {"message", "cancelled"}}));
    // The next case uses the same dest and must not find something to resume. Removing a file that
    // is not there is no error.
    fs::remove(partial());
    fs::remove(Downloader::validatorPath(dest));
  }
}

// A peer that keeps the connection busy with too little: a drip of 2 bytes a second, and
// bursts just under the minimum rate that libcurl's own speed check never notices. Each fails
// by itself within the rate window; the peers count what they sent, so nothing here reads a
// clock.
TEST_F(DownloaderTest, ATransferUnderTheMinimumAverageRateFailsWithinItsWindow) {
  const engine::TransferLimits limits;  // the app's own: 4 KiB/s over 30 s
  struct Drip {
    const char* what;
    std::size_t bytesPerSecond;
    // Atomic, because the peer's handler adds to it while the test runs on its own thread.
    std::atomic<std::size_t> sent{0};
  };
  // 4000 bytes a second lies just under the limit of 4096, and 2 lies far below it.
  Drip drips[] = {{"a drip", 2}, {"bursts under the rate", 4000}};
  std::vector<std::unique_ptr<ScriptedPeer>> peers;
  std::vector<std::unique_ptr<engine::NetWorker>> workers;
  std::vector<std::unique_ptr<Downloader>> downloaders;
  // Sized at once and never grown, since the call-backs keep references to its elements.
  std::vector<Seen> outcomes(std::size(drips));
  for (std::size_t i = 0; i < std::size(drips); ++i) {
    Drip& d = drips[i];
    peers.push_back(std::make_unique<ScriptedPeer>([&d](const std::string&, PeerConnection& c) {
      // A failed send means that the client has gone, which ends the handler.
      if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n")) return;
      // About a second between pieces; a minute at most.
      for (int s = 0; s < 60 && c.send(std::string(d.bytesPerSecond, 'd')); ++s) {
        // Counted after a send that worked, so the total tells how many rounds of about a second
        // the transfer lasted.
        d.sent += d.bytesPerSecond;
        c.stall(1);
      }
    }));
    // Each drip gets its own worker and downloader, so the two can sit through the window side by
    // side.
    workers.push_back(std::make_unique<engine::NetWorker>(queue));
    downloaders.push_back(std::make_unique<Downloader>(*workers.back(), &trace, limits));
    Seen& o = outcomes[i];
    downloaders.back()->onTaskError = [&o](const DownloadTask&, int code, int,
                                           const std::string& message) {
      ++o.errors;
      o.errorCode = code;
      o.message = message;
    };
    downloaders.back()->onFileTaskSuccess = [&o](const DownloadTask&) { ++o.successes; };
    downloaders.back()->createDownloadFileTask(
        peers.back()->url("/slow.zip"), dir.file("slow" + std::to_string(i) + "/x.zip"), "3");
  }
  auto ended = [&] {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const Seen& o) { return o.done(); });
  };
  // At a millisecond or more a round this allows at least 90 seconds, well past the 30 second
  // window.
  for (int i = 0; i < 90000 && !ended(); ++i) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (std::size_t i = 0; i < std::size(drips); ++i) {
    SCOPED_TRACE(drips[i].what);
    ASSERT_EQ(outcomes[i].errors, 1);
    EXPECT_EQ(outcomes[i].errorCode, static_cast<int>(DownloadError::TooSlow));
    EXPECT_NE(outcomes[i].message.find("slower than 4096 bytes a second over 30 seconds"),
              std::string::npos)
        << outcomes[i].message;
    // Ended after the window and well before 40 s of sending.
    EXPECT_GE(drips[i].sent.load(), 29 * drips[i].bytesPerSecond);
    // One piece goes out per round, so bytes stand for seconds: the drip of 2 must end with 58 to
    // 79 bytes sent, the bursts of 4000 with at least 116000 and less than 160000.
    EXPECT_LT(drips[i].sent.load(), 40 * drips[i].bytesPerSecond);
  }
  // Downloaders go before the workers they were built on, and while the outcomes their call-backs
  // write to still exist.
  downloaders.clear();
  workers.clear();
}

}  // namespace
}  // namespace wf
