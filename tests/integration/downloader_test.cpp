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
  std::vector<Report> progress;
  int successes = 0;
  int errors = 0;
  int errorCode = 0;
  int internalCode = 0;
  std::string message;
  std::thread::id thread;
  int maxReportsPerDrain = 0;
  bool done() const { return successes + errors > 0; }
};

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
    make(engine::TransferLimits{5, 2});
  }
  void TearDown() override {
    downloader.reset();
    worker.reset();
  }

  void make(engine::TransferLimits limits) {
    downloader.emplace(*worker, &trace, limits);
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
    seen = Seen{};
    downloader->createDownloadFileTask(url, dest, "3");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!seen.done() && std::chrono::steady_clock::now() < end) {
      reportsThisDrain = 0;
      queue.drain();
      seen.maxReportsPerDrain = std::max(seen.maxReportsPerDrain, reportsThisDrain);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(seen.done()) << url;
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_LE(seen.maxReportsPerDrain, 1);
    for (int i = 0; i < 1000 && queue.workInFlight(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    queue.drain();
    EXPECT_FALSE(queue.workInFlight());
  }

  std::string partial() const { return Downloader::partialPath(dest); }

  test::ScratchDir dir;
  engine::Trace trace;
  engine::MainThreadQueue queue;
  std::optional<engine::NetWorker> worker;
  std::optional<Downloader> downloader;
  std::string dest = dir.file("root/105/105.zip");
  Seen seen;
  int reportsThisDrain = 0;
};

TEST_F(DownloaderTest, PackageFromTheLocalServerArrivesWholeWithProgressAndTrace) {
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
  EXPECT_EQ(seen.progress.back().received, static_cast<std::int64_t>(package.size()));
  for (const auto& r : seen.progress) {
    EXPECT_EQ(r.expected, static_cast<std::int64_t>(package.size()));
  }
  auto events = test::parseJsonLines(test::readFileBytes(dir.file("trace.jsonl")));
  auto count = [&](std::initializer_list<std::pair<std::string, engine::Value>> fields) {
    return std::count_if(events.begin(), events.end(),
                         [&](const engine::ValueMap& e) { return test::hasFields(e, fields); });
  };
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

TEST_F(DownloaderTest, FailuresNeverLeaveAFileAtTheDestination) {
  const std::string old = "the package installed before";
  ScriptedPeer peer([](const std::string& head, PeerConnection& c) {
    if (head.find("/status") != std::string::npos) {
      c.send(ScriptedPeer::answer(500, {}, "<html>server error</html>"));
    } else if (head.find("/cut") != std::string::npos) {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(30000, 'c'));
    } else if (head.find("/stray") != std::string::npos) {
      c.send(
          ScriptedPeer::answer(206, {"Content-Range: bytes 500-999/1000"}, std::string(500, 'p')));
    } else if (head.find("/stall") != std::string::npos) {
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
      {"a stalled server", peer.url("/stall"), DownloadError::Network, "too slow"},
      {"a part never asked for", peer.url("/stray"), DownloadError::HttpStatus, "not asked for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(dir.file("root/105"));
    dir.write("root/105/105.zip", old);
    auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(download(c.url));
    EXPECT_EQ(seen.errors, 1);
    EXPECT_EQ(seen.errorCode, static_cast<int>(c.code));
    EXPECT_NE(seen.message.find(c.reason), std::string::npos) << seen.message;
    // What was there before is untouched.
    EXPECT_EQ(test::readFileBytes(dest), old);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    fs::remove(partial());
  }
  // Nothing listening at all (port 1 on loopback is never served).
  ASSERT_NO_FATAL_FAILURE(download("http://127.0.0.1:1/x.zip"));
  EXPECT_EQ(seen.errorCode, static_cast<int>(DownloadError::Network));
  EXPECT_NE(seen.message.find("onnect"), std::string::npos) << seen.message;
  EXPECT_EQ(test::readFileBytes(dest), old);
}

// The peer sends an ETag and honours If-Range itself; `cutAt` bytes of the first answer reach
// the client before the connection drops.
struct ResumingPeer {
  std::string body;
  std::string etag = "\"v1\"";
  std::size_t cutAt = 0;

  void answer(const std::string& head, PeerConnection& c) {
    std::string range = ScriptedPeer::header(head, "Range");
    std::string ifRange = ScriptedPeer::header(head, "If-Range");
    if (!range.empty() && ifRange == etag) {
      std::size_t from = std::stoul(range.substr(6));
      std::string rest = body.substr(from);
      c.send(ScriptedPeer::answer(206,
                                  {"ETag: " + etag, "Content-Range: bytes " + std::to_string(from) +
                                                        "-" + std::to_string(body.size() - 1) +
                                                        "/" + std::to_string(body.size())},
                                  rest));
      return;
    }
    std::string whole = ScriptedPeer::answer(200, {"ETag: " + etag}, body);
    if (cutAt > 0) {
      c.send(whole.substr(0, whole.size() - body.size() + cutAt));
      cutAt = 0;
      return;
    }
    c.send(whole);
  }
};

TEST_F(DownloaderTest, ACutDownloadContinuesWithARangeAndCountsTheWholeFile) {
  ResumingPeer script{bytesOf(400000, 2)};
  script.cutAt = 150000;
  ScriptedPeer peer([&script](const std::string& h, PeerConnection& c) { script.answer(h, c); });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_EQ(fs::file_size(partial()), 150000u);

  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_TRUE(test::readFileBytes(dest) == script.body);
  auto heads = peer.requests();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(ScriptedPeer::header(heads[1], "Range"), "bytes=150000-");
  EXPECT_EQ(ScriptedPeer::header(heads[1], "If-Range"), "\"v1\"");
  ASSERT_FALSE(seen.progress.empty());
  EXPECT_GE(seen.progress.front().received, 150000);
  for (const auto& r : seen.progress) EXPECT_EQ(r.expected, 400000);
  EXPECT_EQ(seen.progress.back().received, 400000);
  EXPECT_FALSE(fs::exists(partial()));
  EXPECT_FALSE(fs::exists(Downloader::validatorPath(dest)));
}

// Asked to continue a cut download, the peer answers 206 from another offset than the one asked
// for: that part is never spliced into the file. The task fails, the partial file and its
// validator go, and the next task fetches the file whole.
TEST_F(DownloaderTest, APartFromAnotherOffsetIsNotSplicedInAndTheNextTaskStartsAgain) {
  ResumingPeer script{bytesOf(300000, 6)};
  script.cutAt = 120000;
  bool shiftNext = true;
  ScriptedPeer peer([&](const std::string& head, PeerConnection& c) {
    if (shiftNext && !ScriptedPeer::header(head, "Range").empty()) {
      shiftNext = false;
      const std::size_t from = 100000;  // not the 120000 asked for
      c.send(ScriptedPeer::answer(
          206,
          {"ETag: " + script.etag, "Content-Range: bytes " + std::to_string(from) + "-" +
                                       std::to_string(script.body.size() - 1) + "/" +
                                       std::to_string(script.body.size())},
          script.body.substr(from)));
      return;
    }
    script.answer(head, c);
  });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  ASSERT_EQ(fs::file_size(partial()), 120000u);

  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  EXPECT_EQ(seen.errors, 1);
  EXPECT_EQ(seen.errorCode, static_cast<int>(DownloadError::HttpStatus));
  EXPECT_NE(seen.message.find("not asked for"), std::string::npos) << seen.message;
  EXPECT_EQ(ScriptedPeer::header(peer.requests()[1], "Range"), "bytes=120000-");
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_FALSE(fs::exists(partial()));
  EXPECT_FALSE(fs::exists(Downloader::validatorPath(dest)));

  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_EQ(ScriptedPeer::header(peer.requests().back(), "Range"), "");
  EXPECT_TRUE(test::readFileBytes(dest) == script.body);
  EXPECT_EQ(seen.progress.back().received, 300000);
}

TEST_F(DownloaderTest, APackageChangedOnTheServerIsFetchedWhole) {
  ResumingPeer script{bytesOf(300000, 3)};
  script.cutAt = 100000;
  ScriptedPeer peer([&script](const std::string& h, PeerConnection& c) { script.answer(h, c); });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.errors, 1);
  // A new package under a new validator: the range is not honoured, the whole file comes.
  script.body = bytesOf(250000, 4);
  script.etag = "\"v2\"";
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/book_kb/105.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_TRUE(test::readFileBytes(dest) == script.body);
  EXPECT_EQ(seen.progress.back().received, 250000);
}

TEST_F(DownloaderTest, WithoutALengthThereIsNoTotalAndWithoutAValidatorNoResume) {
  const std::string body = bytesOf(70000, 5);
  int calls = 0;
  ScriptedPeer peer([&](const std::string&, PeerConnection& c) {
    ++calls;
    // No length: the body ends with the connection.
    if (calls == 1) {
      c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
    } else {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n" + body.substr(0, 100));
    }
  });
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/a.zip")));
  ASSERT_EQ(seen.successes, 1) << seen.message;
  EXPECT_TRUE(test::readFileBytes(dest) == body);
  for (const auto& r : seen.progress) EXPECT_EQ(r.expected, 0);

  // Cut, but the answer had no validator: the next request asks for the whole file again.
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/a.zip")));
  ASSERT_EQ(seen.errors, 1);
  ASSERT_NO_FATAL_FAILURE(download(peer.url("/a.zip")));
  EXPECT_EQ(ScriptedPeer::header(peer.requests().back(), "Range"), "");
}

TEST_F(DownloaderTest, ADownloaderThatGoesAwayStopsItsTransferAndReportsNothing) {
  make(engine::TransferLimits{600, 600});
  ScriptedPeer peer([](const std::string&, PeerConnection& c) {
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nxx");
    c.stall(20);
  });
  downloader->createDownloadFileTask(peer.url("/a.zip"), dest, "3");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto start = std::chrono::steady_clock::now();
  downloader.reset();
  for (int i = 0; i < 5000 && queue.workInFlight(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(queue.workInFlight());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  queue.drain();
  EXPECT_EQ(seen.successes + seen.errors, 0);
  EXPECT_FALSE(fs::exists(dest));
}

}  // namespace
}  // namespace wf
