// The local server under clients that misbehave: slow, many at once, flooding, asking for odd
// ranges or framing their requests oddly. Everything goes to a real server on 127.0.0.1.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/local_server.h"
#include "support/raw_http.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

using Clock = std::chrono::steady_clock;

// Stored rows with long comments shortened, so a failure message stays readable.
std::vector<std::string> shortened(std::vector<std::string> rows) {
  for (std::string& row : rows) {
    if (row.size() > 120) {
      // The right side is built in full before the assignment, so the size and the hash describe
      // the whole row. The hash keeps two long rows that differ past byte 60 from looking equal
      // once shortened; a row of 120 bytes or fewer stays as it is.
      row = row.substr(0, 60) + "...(" + std::to_string(row.size()) + " bytes, hash " +
            std::to_string(std::hash<std::string>{}(row)) + ")";
    }
  }
  return rows;
}

// Gives a test its own scratch directory, a package of known bytes in it and a server started on
// that directory. Tests speak to the server through timedGet, which goes through curl, or over raw
// sockets with heads built by get and post, where the exact bytes and their timing matter.
class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A thousand clients, and the server beside them, need more than the usual 1024.
    ASSERT_GE(test::allowManyDescriptors(), 2200) << "raise the hard descriptor limit (ulimit -Hn)";
    std::filesystem::create_directories(dir.file("content/book_kb"));
    package.resize(100000);
    // The multiplier is odd, so the byte pattern first repeats after 524288 positions, far beyond
    // the 100000 used here, and a slice served from a wrong offset does not match. Position 0
    // gives 0, and position 1 gives 1296111, whose low byte is 239.
    for (std::size_t i = 0; i < package.size(); ++i) {
      package[i] = static_cast<char>((i * 2654435761u) >> 11);
    }
    dir.write("content/book_kb/7.zip", package);
    std::string error;
    ASSERT_TRUE(server.start(dir.file("content"), error)) << error;
    port = test::portOf(server.base());
  }

  // A whole GET through curl; status 0 when nothing came back within `timeoutMs`.
  long timedGet(const std::string& path, long timeoutMs, std::string* body = nullptr) {
    // Takes the bytes when the caller passes no body, because the write callback appends through
    // its pointer without testing it for null.
    std::string sink;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, (server.base() + path).c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // The unary plus turns the lambda into a plain function pointer, which a variadic call such as
    // curl_easy_setopt needs. Returning s * n tells curl that the whole block was taken; a smaller
    // number would abort the transfer.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
          static_cast<std::string*>(out)->append(d, s * n);
          return s * n;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body != nullptr ? body : &sink);
    long status = 0;
    // An HTTP error such as 404 still counts as CURLE_OK here, so its status is returned. Zero is
    // left for a timeout or a broken transfer, even if part of the body had arrived.
    if (curl_easy_perform(curl) == CURLE_OK) {
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    }
    curl_easy_cleanup(curl);
    return status;
  }

  // Every line in extraHeaders must end in CRLF itself, because the last CRLF added here is the
  // empty line that closes the head.
  std::string get(const std::string& path, const std::string& extraHeaders) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
  }

  // The length is counted from the body, so the framing is right by construction. A test that
  // wants contradicting lengths has to write its head by hand.
  static std::string post(const std::string& path, const std::string& body,
                          const std::string& extraHeaders = "") {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
  }

  // Members are destroyed in reverse order, so the directory object outlives the server that was
  // started on it.
  test::ScratchDir dir;
  test::LocalServer server;
  std::string package;
  int port = 0;
};

TEST_F(HostileClientTest, AThousandSlowClientsLeaveNormalRequestsAnsweredWithinASecond) {
  constexpr int kSlow = 1000;
  // The head has no closing empty line, and the four steps below send just "G", "E", "T" and a
  // space, so these requests stay unfinished for the whole test.
  const std::string head = "GET /book_kb/7.zip HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  std::vector<int> slow;
  for (int i = 0; i < kSlow; ++i) {
    int fd = test::connectLoopback(port);
    ASSERT_GE(fd, 0) << "connection " << i;
    slow.push_back(fd);
  }
  // Each slow client sends one more byte of its head every second; between the bytes a normal
  // client asks for the package and must have it within a second.
  int answered = 0;
  for (std::size_t step = 0; step < 4; ++step) {
    for (int fd : slow) {
      pollfd p{fd, POLLOUT, 0};
      // A client whose socket is not writable within a second skips this byte. MSG_NOSIGNAL turns
      // a connection the server has closed into an error return; without it SIGPIPE would end the
      // test program.
      if (poll(&p, 1, 1000) == 1) send(fd, head.data() + step, 1, MSG_NOSIGNAL);
    }
    auto began = Clock::now();
    std::string body;
    // The curl limit of 1000 ms makes a late answer come back as status 0, so it fails the status
    // check and is not counted in answered.
    long status = timedGet("/book_kb/7.zip", 1000, &body);
    EXPECT_EQ(status, 200) << "step " << step;
    EXPECT_TRUE(body == package) << "step " << step;
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(1));
    answered += status == 200;
    // Sleeping until a fixed point keeps the pace at one byte a second whatever the request took:
    // after a 300 ms download the pause is 700 ms.
    std::this_thread::sleep_until(began + std::chrono::seconds(1));
  }
  EXPECT_EQ(answered, 4);
  for (int fd : slow) close(fd);
}

TEST_F(HostileClientTest, ABurstOfAThousandClientsIsServedInFull) {
  constexpr int kClients = 1000;
  // The short range keeps a thousand replies small, and Connection: close makes the end of a reply
  // visible as the end of the stream.
  const std::string request = get("/book_kb/7.zip", "Range: bytes=0-99\r\nConnection: close\r\n");
  // What one connection has done so far: how much of the request has gone out, what has come in,
  // and whether the peer has closed or the socket has failed.
  struct Client {
    int fd = -1;
    std::size_t sent = 0;
    std::string in;
    bool done = false;
  };
  std::vector<Client> clients(kClients);
  // A failed connect is not asserted here. poll passes over a negative descriptor, so such a
  // client gets no reply and the count at the end falls short.
  for (Client& c : clients) c.fd = test::connectLoopback(port);
  auto deadline = Clock::now() + std::chrono::seconds(30);
  std::size_t open = clients.size();
  std::vector<pollfd> fds;
  while (open > 0 && Clock::now() < deadline) {
    fds.clear();
    // A finished client keeps its slot, with descriptor -1 so that poll ignores it. That way
    // fds[i] still belongs to clients[i] in the loop below.
    for (const Client& c : clients) {
      // POLLOUT is asked for just while request bytes remain. An idle socket is nearly always
      // writable, so asking for longer would make poll return at once and spin.
      short events =
          c.done ? 0 : static_cast<short>(POLLIN | (c.sent < request.size() ? POLLOUT : 0));
      fds.push_back({c.done ? -1 : c.fd, events, 0});
    }
    // The 100 ms limit brings the loop back to its deadline check even when no socket has news.
    if (poll(fds.data(), fds.size(), 100) < 0) break;
    char buf[4096];
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      if (c.done || fds[i].revents == 0) continue;
      if ((fds[i].revents & POLLOUT) && c.sent < request.size()) {
        ssize_t n = send(c.fd, request.data() + c.sent, request.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) c.sent += static_cast<std::size_t>(n);
      }
      // A hangup or an error is reported without being asked for, and recv is what tells them
      // apart. Data that came before a close is still read first, at most 4096 bytes a turn.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) c.in.append(buf, static_cast<std::size_t>(n));
        // Zero means the server closed its side, which is the normal end. EAGAIN means there is
        // nothing to read yet, so the client stays open.
        if (n == 0 || (n < 0 && errno != EAGAIN)) {
          c.done = true;
          --open;
        }
      }
    }
  }
  int served = 0;
  for (Client& c : clients) {
    // The body is the last 100 bytes of the reply, so the head needs no parsing. The size test
    // comes first because the subtraction would wrap around on a shorter reply.
    served += c.in.rfind("HTTP/1.1 206", 0) == 0 && c.in.size() > 100 &&
              c.in.compare(c.in.size() - 100, 100, package, 0, 100) == 0;
    if (c.fd >= 0) close(c.fd);
  }
  EXPECT_EQ(served, kClients);
}

TEST_F(HostileClientTest, AFloodedRequestHeadIsCutOffEarly) {
  const std::string line(1000, 'a');
  std::string manyLines, oneLine = "X-Long: ";
  // This is 33554432 bytes, twice the 16 MiB that may go out before the test fails.
  constexpr std::size_t kFlood = 32 << 20;
  // The number in the name makes every header different. At a little over 1000 bytes a line, this
  // takes about 33 thousand of them.
  for (int i = 0; manyLines.size() < kFlood; ++i) {
    manyLines += "X-" + std::to_string(i) + ": " + line + "\r\n";
  }
  oneLine += std::string(kFlood, 'b') + "\r\n";
  // None of the three contains the empty line that ends a head, and the last does not even finish
  // its request line, so the server can not wait for a whole request before refusing.
  const struct {
    const char* name;
    std::string head;
  } floods[] = {
      {"many header lines", "GET /book_kb/7.zip HTTP/1.1\r\nHost: 127.0.0.1\r\n" + manyLines},
      {"one endless header", "GET /book_kb/7.zip HTTP/1.1\r\nHost: 127.0.0.1\r\n" + oneLine},
      {"endless target", "GET /" + std::string(kFlood, 'c')},
  };
  for (const auto& flood : floods) {
    // A head that never ends; the server must refuse it long before the end, so what it holds
    // for one client stays small (the rest of the 16 MiB margin is socket buffers).
    std::size_t sent = 0;
    std::vector<test::RawReply> replies = test::rawExchange(port, flood.head, false, 0, 10, &sent);
    EXPECT_LT(sent, 16u << 20) << flood.name;
    ASSERT_EQ(replies.size(), 1u) << flood.name;
    EXPECT_GE(replies[0].status, 400) << flood.name;
    EXPECT_LT(replies[0].status, 500) << flood.name;
  }
  // After the floods an ordinary request must still be served.
  EXPECT_EQ(timedGet("/book_kb/7.zip", 2000), 200);
}

TEST_F(HostileClientTest, RangesAreAnsweredAsHttpDefinesThem) {
  const std::string size = std::to_string(package.size());
  std::string overlapping = "bytes=";
  std::string scattered = "bytes=";
  // Builds 0-99999, 1-99999 and so on up to 779-99999. They all overlap, so they come to the
  // single range 0-99999.
  for (int i = 0; i < 780; ++i) {
    overlapping += i ? "," : "";
    overlapping += std::to_string(i) + "-99999";
  }
  // Builds 0-9, 100-109 and so on up to 3900-3909. The gaps of 90 bytes keep the 40 pieces apart,
  // and the table below expects the whole package with status 200 instead of 40 parts.
  for (int i = 0; i < 40; ++i) {
    scattered += i ? "," : "";
    scattered += std::to_string(i * 100) + "-" + std::to_string(i * 100 + 9);
  }
  // Status 200 without a Content-Range means the header was ignored. A suffix counts from the end,
  // so -10 starts at 99990, and one longer than the package starts at 0. An end too large for 64
  // bits is cut to the last byte, while a start at 100000 is already past it and gives 416. The
  // touching pieces 0-5, 3-9 and 9-20 become 0-20, which is 21 bytes.
  const struct {
    std::string range;
    int status;
    std::string contentRange;  // "" for none
    std::string body;          // expected bytes, when a single piece
  } cases[] = {
      {"bytes=100-199", 206, "bytes 100-199/" + size, package.substr(100, 100)},
      {"bytes=99000-", 206, "bytes 99000-99999/" + size, package.substr(99000)},
      {"bytes=-10", 206, "bytes 99990-99999/" + size, package.substr(99990)},
      {"bytes=-200000", 206, "bytes 0-99999/" + size, package},
      {"bytes=500-99999999999999999999999", 206, "bytes 500-99999/" + size, package.substr(500)},
      {"bytes=" + size + "-", 416, "bytes */" + size, ""},
      {"bytes=9223372036854775807-", 416, "bytes */" + size, ""},
      {"bytes=0-5,3-9,9-20", 206, "bytes 0-20/" + size, package.substr(0, 21)},
      {overlapping, 206, "bytes 0-99999/" + size, package},
      {scattered, 200, "", package},
      {"bytes=x-y", 200, "", package},
      {"bytes=20-10", 200, "", package},
      {"pages=1-2", 200, "", package},
  };
  for (const auto& c : cases) {
    std::vector<test::RawReply> replies = test::rawExchange(
        port, get("/book_kb/7.zip", "Range: " + c.range + "\r\nConnection: close\r\n"), false);
    // The overlapping header is thousands of characters long, so messages show its first 60.
    std::string shown = c.range.substr(0, 60);
    ASSERT_EQ(replies.size(), 1u) << shown;
    const test::RawReply& r = replies[0];
    EXPECT_EQ(r.status, c.status) << shown;
    if (c.contentRange.empty()) {
      EXPECT_EQ(r.headers.find("Content-Range"), std::string::npos) << shown;
    } else {
      EXPECT_NE(r.headers.find("Content-Range: " + c.contentRange + "\r\n"), std::string::npos)
          << shown << "\n"
          << r.headers;
    }
    if (c.status != 416) {
      EXPECT_TRUE(r.body == c.body) << shown << ": " << r.body.size();
    }
    // Holds for the 416 replies too. Sending the 780 overlapping ranges one by one would come to
    // nearly 78 MB.
    EXPECT_LE(r.body.size(), package.size()) << shown;
  }

  // Separate pieces come as parts that each name the whole size.
  std::vector<test::RawReply> parts = test::rawExchange(
      port, get("/book_kb/7.zip", "Range: bytes=10-19,50000-50009\r\nConnection: close\r\n"),
      false);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].status, 206);
  std::size_t at = parts[0].headers.find("multipart/byteranges; boundary=");
  ASSERT_NE(at, std::string::npos) << parts[0].headers;
  // 31 is the length of "multipart/byteranges; boundary=", so the boundary is whatever follows it
  // up to the end of that header line.
  std::string boundary =
      parts[0].headers.substr(at + 31, parts[0].headers.find("\r\n", at) - at - 31);
  // The server picks the boundary, so the expected body is built around the one it sent. Every
  // part opens with a CRLF, the first included, and the final delimiter carries two more dashes.
  std::string expected;
  for (std::size_t first : {10u, 50000u}) {
    expected += "\r\n--" + boundary + "\r\nContent-Type: application/zip\r\nContent-Range: bytes " +
                std::to_string(first) + "-" + std::to_string(first + 9) + "/" + size + "\r\n\r\n" +
                package.substr(first, 10);
  }
  expected += "\r\n--" + boundary + "--\r\n";
  EXPECT_TRUE(parts[0].body == expected) << parts[0].body.size();
}

TEST_F(HostileClientTest, BodiesAndFramingGetOneAnswerPerRequestAndAreStoredOnce) {
  // These fields take 26 bytes, so the comment in limit is 65510 characters long and the body
  // exactly 65536.
  const std::string form = "packge=p&userid=9&comment=";
  const std::string big = form + std::string(60 * 1024, 'x');
  const std::string limit = form + std::string(64 * 1024 - form.size(), 'y');
  // This body is 17 bytes long, so in the last case one of the two Content-Length values is right.
  // The request must be refused all the same, because the lengths disagree.
  const std::string one = "packge=p&userid=1";
  const std::string two = "packge=q&userid=2";
  const struct {
    const char* name;
    std::string bytes;
    bool halfClose;
    std::vector<int> statuses;
    std::vector<std::string> stored;
  } cases[] = {
      {"a 60 KiB comment",
       post("/app/addComment.php", big, "Connection: close\r\n"),
       false,
       {200},
       {"addComment|p|9|" + big.substr(form.size()) + "|received"}},
      {"a body of exactly 64 KiB",
       post("/app/addComment.php", limit, "Connection: close\r\n"),
       false,
       {200},
       {"addComment|p|9|" + limit.substr(form.size()) + "|received"}},
      {"one byte over 64 KiB",
       post("/app/addComment.php", limit + "z", "Connection: close\r\n"),
       false,
       {413},
       {}},
      {"a post, then the client half-closes",
       post("/app/delAccount.php", one),
       true,
       {200},
       {"delAccount|p|1|<none>|pending"}},
      {"two pipelined posts",
       post("/app/delAccount.php", one) + post("/app/delAccount.php", two, "Connection: close\r\n"),
       false,
       {200, 200},
       {"delAccount|p|1|<none>|pending", "delAccount|q|2|<none>|pending"}},
      {"a page, then a post, pipelined",
       get("/book_kb/7.zip", "Range: bytes=0-0\r\n") +
           post("/app/delAccount.php", two, "Connection: close\r\n"),
       false,
       {206, 200},
       {"delAccount|q|2|<none>|pending"}},
      {"two differing lengths",
       "POST /app/delAccount.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 17\r\n"
       "Content-Length: 5\r\n\r\n" +
           one,
       false,
       {400},
       {}},
  };
  // Starts from the rows already there and grows by what a case should add. Comparing the whole
  // list after every case shows a row stored twice, as well as one left by a refused request.
  std::vector<std::string> expected = server.storedRequests();
  for (const auto& c : cases) {
    // A client that half-closed can not say more, but a server may still keep the connection
    // until it idles out; stop at the answers.
    std::vector<test::RawReply> replies =
        test::rawExchange(port, c.bytes, c.halfClose, c.statuses.size());
    std::vector<int> statuses;
    for (const test::RawReply& r : replies) statuses.push_back(r.status);
    // Comparing the list checks the number of answers and their order together, which is what
    // matters for the pipelined cases.
    EXPECT_EQ(statuses, c.statuses) << c.name;
    expected.insert(expected.end(), c.stored.begin(), c.stored.end());
    EXPECT_EQ(shortened(server.storedRequests()), shortened(expected)) << c.name;
  }
}

}  // namespace
}  // namespace wf
