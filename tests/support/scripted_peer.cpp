/*
 * A small HTTP server whose answers come from a handler given by the test. One thread runs serve:
 * it accepts a client, reads and records the request head, hands it to the handler with a
 * PeerConnection, then closes the connection. Clients are therefore served one at a time, and a
 * handler that stalls holds up the next. The waiting loops watch stopping_, which the destructor
 * sets; mutex_ guards the recorded requests, which other threads may read.
 */
#include "support/scripted_peer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace wf::test {

namespace {

// The longest single poll, and so roughly how late a waiting loop notices stopping_ or its
// deadline.
constexpr int kPollMillis = 20;
// A request head larger than this is not one the tests send.
constexpr std::size_t kMaxHead = 64 * 1024;

}  // namespace

bool PeerConnection::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a client that
    // has gone a false result instead of a SIGPIPE.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PeerConnection::receive(std::string& bytes, std::size_t size, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buf[4096];
  while (bytes.size() < size && !stopping_.load() && std::chrono::steady_clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPollMillis) <= 0) continue;
    // What bytes already holds counts towards size: with 4 bytes there and a size of 10, at most 6
    // are read, and nothing beyond them is taken from the socket.
    ssize_t n = recv(fd_, buf, std::min(sizeof buf, size - bytes.size()), 0);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes.size() >= size;
}

void PeerConnection::stall(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!stopping_.load() && std::chrono::steady_clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPollMillis) > 0) {
      char c;
      // Readable with nothing to read: the client has closed its end.
      if (recv(fd_, &c, 1, MSG_DONTWAIT) <= 0) return;
    }
  }
}

ScriptedPeer::ScriptedPeer(Handler handler, int port) : handler_(std::move(handler)) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  // Lets a fixed port be bound again while connections of an earlier listener are still winding
  // down.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  bool ok = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
            listen(fd_, 8) == 0 && getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  EXPECT_TRUE(ok) << "the scripted peer could not listen";
  port_ = ntohs(addr.sin_port);
  // The socket listens before the thread starts, so a client may connect as soon as the
  // constructor returns.
  thread_ = std::thread([this] { serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  stopping_ = true;
  // serve uses fd_ until it sees stopping_, so the thread must end before the socket is closed.
  thread_.join();
  if (fd_ >= 0) close(fd_);
}

std::string ScriptedPeer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedPeer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string ScriptedPeer::answer(int status, const std::vector<std::string>& headers,
                                 const std::string& body) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n";
  for (const std::string& h : headers) out += h + "\r\n";
  // The length is added here, so headers should not bring their own.
  out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  return out + body;
}

std::string ScriptedPeer::header(const std::string& head, const std::string& name) {
  std::size_t at = 0;
  // The search starts at the first line break, which skips the request line. The colon must follow
  // the name directly, so "Content" does not match "Content-Length: 5"; the full name gives "5".
  while ((at = head.find("\r\n", at)) != std::string::npos) {
    at += 2;
    if (head.size() > at + name.size() && head[at + name.size()] == ':' &&
        strncasecmp(head.c_str() + at, name.c_str(), name.size()) == 0) {
      std::size_t start = head.find_first_not_of(' ', at + name.size() + 1);
      return head.substr(start, head.find("\r\n", start) - start);
    }
  }
  return "";
}

void ScriptedPeer::serve() {
  while (!stopping_.load()) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPollMillis) <= 0) continue;
    int client = accept(fd_, nullptr, nullptr);
    if (client < 0) continue;
    std::string head;
    char buf[4096];
    // The head may stay incomplete when the client hangs up, the limit is reached or the peer is
    // stopping; it is still recorded and handed on. Body bytes that arrived with it stay at its
    // end.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead &&
           !stopping_.load()) {
      pollfd c{client, POLLIN, 0};
      if (poll(&c, 1, kPollMillis) <= 0) continue;
      ssize_t n = recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    {
      // Recorded before the handler answers, so a client that has its answer finds its request
      // listed. The lock is released first, so the handler may call requests() itself.
      std::lock_guard lock(mutex_);
      requests_.push_back(head);
    }
    PeerConnection connection(client, stopping_);
    if (handler_) handler_(head, connection);
    shutdown(client, SHUT_RDWR);
    close(client);
  }
}

}  // namespace wf::test
