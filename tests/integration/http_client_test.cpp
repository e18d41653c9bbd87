/*
 * Sends form posts through an HttpClient and checks that each is answered once, on the thread that
 * drains the queue, or not at all once the client has gone. Answers and failures take the same
 * path: they are posted to the main-thread queue and run when pumpUntil() drains it, where
 * recordInto() notes them in a Seen. The peers range from the local test server to a socket that
 * never answers and in-process servers with an oversized body or an unverified certificate.
 * Because a queued answer can outlive its client, the last test separates the end of the work from
 * the draining.
 */
#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/automation/trace.h"
#include "engine/base/form_encoding.h"
#include "engine/base/main_thread_queue.h"
#include "support/local_server.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// Runs the main-thread queue until `done` holds or real time runs out.
bool pumpUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
               double seconds = 20) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the clock and before a drain, so one that already holds returns
  // true without running anything from the queue.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A loopback socket that takes connections into its backlog and never answers a byte.
class SilentPeer {
 public:
  // Port 0 in the zeroed address lets the system choose a free port, and getsockname reads back
  // which one it was. Nothing calls accept: the system completes the connection in the backlog, so
  // a client connects, sends its request and then waits.
  SilentPeer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The chain stops at the first call that fails, and the expectation below reports it.
    bool ok = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
              listen(fd_, 8) == 0 &&
              getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    EXPECT_TRUE(ok);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentPeer() {
    if (fd_ >= 0) close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/app/x.php"; }

 private:
  // -1 marks that there is no socket, so the destructor has nothing to close.
  int fd_ = -1;
  int port_ = 0;
};

// An in-process peer on loopback for answers the local server never gives.
class LoopbackPeer {
 public:
  // Binds before the thread starts, so the port is known at once, and returns only when the server
  // is running, so that a request or a stop() straight afterwards finds it listening.
  explicit LoopbackPeer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackPeer() {
    // stop() makes listen_after_bind() return. The join has to follow, since destroying a
    // std::thread that is still joinable ends the program.
    server_->stop();
    thread_.join();
  }
  // The caller names the scheme because the class cannot tell a plain server from a TLS one.
  std::string url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + "/answer";
  }

 private:
  // Held by the base class, so an httplib::SSLServer fits as well.
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
};

// What one call-back saw.
struct Seen {
  // A count and not a flag, so a second call for the same request would show.
  int calls = 0;
  HttpResponse response;
  std::thread::id thread;
};

// The call-back keeps a reference, so seen has to live for as long as an answer may still run.
HttpClient::Callback recordInto(Seen& seen) {
  return [&seen](const HttpResponse& r) {
    ++seen.calls;
    seen.response = r;
    seen.thread = std::this_thread::get_id();
  };
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(trace.open(dir.file("trace.jsonl"), error)) << error;
    // Short limits let the peer that never answers time out within the 20 seconds of pumpUntil().
    // Tests that need others replace the client.
    client.emplace(queue, &trace, engine::TransferLimits{2, 2});
  }
  void TearDown() override { client.reset(); }

  test::ScratchDir dir;
  engine::Trace trace;
  engine::MainThreadQueue queue;
  std::optional<HttpClient> client;
};

TEST_F(HttpClientTest, FormPostReachesTheServerIntactAndTheAnswerComesOnTheMainThread) {
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(dir.path(), error)) << error;
  // Holds the characters that have a meaning in a form body (& = + %), a space, a line break and
  // text outside ASCII. Each has to come back unchanged from the server's record.
  const std::string text = "a&b=c+d%e f\n第二行 你好";
  const std::string body =
      engine::formBody({{"packge", "com.example.app"}, {"comment", text}, {"userid", "17"}});
  const std::string url = server.base() + "/app/addComment.php";

  Seen seen;
  client->send(HttpRequest::form(url, body), recordInto(seen));
  // Counted as background work from the moment it is handed over: the request's ticket, or,
  // once a fast thread has let go of it, its answer waiting in the queue (posted first).
  EXPECT_TRUE(queue.workInFlight() || !queue.empty());
  ASSERT_TRUE(pumpUntil(queue, [&] { return seen.calls > 0; }));

  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.thread, std::this_thread::get_id());
  EXPECT_TRUE(seen.response.received) << seen.response.error;
  EXPECT_EQ(seen.response.status, 200);
  // The thread lets go of its ticket just after posting the answer, so that may come a moment
  // after the answer ran.
  EXPECT_TRUE(pumpUntil(queue, [&] { return !queue.workInFlight(); }));
  // The server joins the stored fields with bars. The comment appears decoded here, which shows
  // that encoding and decoding cancel out.
  EXPECT_EQ(server.storedRequests(),
            std::vector<std::string>{"addComment|com.example.app|17|" + text + "|received"});

  // The trace line, whatever its time.
  std::string expected = engine::Trace::formatLine(0, "http",
                                                   {{"method", engine::Value("POST")},
                                                    {"url", engine::Value(url)},
                                                    {"body", engine::Value(body)}});
  // Drops everything before the "ev" field, so the time passed as 0 above is not compared with the
  // real one.
  expected = expected.substr(expected.find("\"ev\""));
  std::string lines = test::readFileBytes(dir.file("trace.jsonl"));
  EXPECT_NE(lines.find(expected), std::string::npos) << lines;
}

// Each case fails at a different stage, from parsing the address to reading the body, yet all must
// end in one call-back with received false and a message.
TEST_F(HttpClientTest, EveryFailureStillCallsBackOnceWithAReason) {
  SilentPeer silent;
  const std::string nothingListens = test::unusedLoopbackUrl() + "/app/x.php";

  // An answer larger than the client takes.
  auto big = std::make_unique<httplib::Server>();
  // One byte above the limit, the smallest body that has to be refused.
  big->Post("/answer", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(HttpClient::kMaxResponseBytes + 1, 'x'), "text/plain");
  });
  LoopbackPeer bigPeer(std::move(big));

  // A TLS peer whose certificate no authority signed.
  std::string out;
  ASSERT_EQ(test::runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                              dir.file("key.pem"), "-out", dir.file("cert.pem"), "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                             &out),
            0)
      << out;
  auto tls = std::make_unique<httplib::SSLServer>(dir.file("cert.pem").c_str(),
                                                  dir.file("key.pem").c_str());
  ASSERT_TRUE(tls->is_valid());
  // Set on the server's thread and read on the test's, hence atomic.
  std::atomic<bool> tlsAnswered{false};
  tls->Post("/answer", [&tlsAnswered](const httplib::Request&, httplib::Response& res) {
    tlsAnswered = true;
    res.set_content("ok", "text/plain");
  });
  LoopbackPeer tlsPeer(std::move(tls));

  struct Case {
    const char* what;
    std::string url;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {"nothing listening", nothingListens, "connect"},
      {"a peer that never answers", silent.url(), "Timeout"},
      {"an oversized answer", bigPeer.url("http"), "too large"},
      {"an unverified certificate", tlsPeer.url("https"), "SSL"},
      {"a scheme other than http", "file:///etc/hostname", "protocol"},
      {"a malformed address", "http://[::1", "URL"},
  };
  for (const Case& c : cases) {
    Seen seen;
    client->send(HttpRequest::form(c.url, "a=b"), recordInto(seen));
    ASSERT_TRUE(pumpUntil(queue, [&] { return seen.calls > 0; })) << c.what;
    EXPECT_EQ(seen.calls, 1) << c.what;
    EXPECT_EQ(seen.thread, std::this_thread::get_id()) << c.what;
    EXPECT_FALSE(seen.response.received) << c.what;
    EXPECT_NE(seen.response.error.find(c.reason), std::string::npos)
        << c.what << ": " << seen.response.error;
    // Also holds for the oversized answer: what had arrived by then is not passed on as if it were
    // the answer.
    EXPECT_TRUE(seen.response.body.empty()) << c.what;
    EXPECT_FALSE(queue.workInFlight()) << c.what;
  }
  // The connection failed before the form was handed over; the handler never saw a request.
  EXPECT_FALSE(tlsAnswered);
}

// Starts a post that gets no answer and then a normal one, and expects the second to finish while
// the first still waits.
TEST_F(HttpClientTest, APostThatIsNeverAnsweredHoldsNoOtherPost) {
  SilentPeer silent;
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(dir.path(), error)) << error;
  // Replaces the fixture's client. With long limits the stuck post cannot time out and make room
  // for the other.
  client.emplace(queue, &trace, engine::TransferLimits{600, 600, 600});
  Seen stuck, answered;
  client->send(HttpRequest::form(silent.url(), "a=1"), recordInto(stuck));
  client->send(HttpRequest::form(server.base() + "/app/delAccount.php", "packge=p&userid=2"),
               recordInto(answered));
  ASSERT_TRUE(pumpUntil(queue, [&] { return answered.calls > 0; }));
  EXPECT_EQ(answered.response.status, 200);
  EXPECT_EQ(stuck.calls, 0);
  // The stuck post is still under way, so the other did not simply follow after it.
  EXPECT_TRUE(queue.workInFlight());
}

TEST_F(HttpClientTest, ShutdownCancelsEveryRunningPostAndNoAnswerRuns) {
  SilentPeer silent;
  // Limits far beyond the test's patience: only cancellation can end the transfers.
  client.emplace(queue, &trace, engine::TransferLimits{600, 600, 600});
  Seen first, second;
  client->send(HttpRequest::form(silent.url(), "a=1"), recordInto(first));
  client->send(HttpRequest::form(silent.url(), "a=2"), recordInto(second));
  // Time for both posts to connect and wait, so that the shutdown meets running transfers.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(queue.workInFlight());
  client.reset();
  // Checked with no waiting loop: destroying the client has to return only after both transfers
  // have let go.
  EXPECT_FALSE(queue.workInFlight());
  // Runs anything the cancelled posts might have queued; neither call-back may be reached.
  queue.drain();
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 0);
}

TEST_F(HttpClientTest, APostNotAnsweredInItsTimeFails) {
  SilentPeer silent;
  // Only the third limit is short, so the failure must come from it and not from the other two.
  client.emplace(queue, &trace, engine::TransferLimits{600, 600, 1});
  Seen seen;
  client->send(HttpRequest::form(silent.url(), "a=1"), recordInto(seen));
  ASSERT_TRUE(pumpUntil(queue, [&] { return seen.calls > 0; }));
  EXPECT_FALSE(seen.response.received);
  EXPECT_NE(seen.response.error.find("imeout"), std::string::npos) << seen.response.error;
}

TEST_F(HttpClientTest, AnAnswerThatArrivesAfterTheClientHasGoneTouchesNothing) {
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(dir.path(), error)) << error;
  Seen seen;
  client->send(HttpRequest::form(server.base() + "/app/delAccount.php", "packge=p&userid=1"),
               recordInto(seen));
  // Wait for the post to finish without running the queue, then drop the client.
  for (int i = 0; i < 20000 && queue.workInFlight(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(queue.workInFlight());
  // The work is over but its answer is still queued. This is the state the test needs, so both
  // checks are fatal.
  ASSERT_FALSE(queue.empty());
  client.reset();
  // The queued answer runs now, after its client is gone, and has to end without calling back.
  queue.drain();
  EXPECT_EQ(seen.calls, 0);
  // The post itself did reach the server; only its answer was dropped.
  EXPECT_EQ(server.storedRequests(), std::vector<std::string>{"delAccount|p|1|<none>|pending"});
}

}  // namespace
}  // namespace wf
