/*
 * Speaks HTTP over bare loopback sockets, so that the caller decides which bytes go out and
 * whether the sending side closes early. rawExchange sends and receives in one poll loop on a
 * socket from connectLoopback, gathers what comes back in one string and lets splitReplies cut it
 * into answers. The other functions deal with port numbers and the descriptor limit.
 */
#include "support/raw_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace wf::test {

int connectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A non-blocking connect usually reports EINPROGRESS; a refusal may then show only when the
  // socket is used, so a valid descriptor does not prove that anything listens.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = -1;
  // sin_port is still 0, which asks the system to choose a free port; getsockname reads back which
  // one it took.
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

int portOf(const std::string& base) {
  std::size_t colon = base.rfind(':');
  return colon == std::string::npos ? -1 : std::atoi(base.c_str() + colon + 1);
}

long allowManyDescriptors() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 0;
  // A process may raise its soft limit as far as the hard one without privileges. If that fails,
  // lim keeps the old values and those are reported.
  if (lim.rlim_cur < lim.rlim_max) {
    rlimit wanted = lim;
    wanted.rlim_cur = lim.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &wanted) == 0) lim = wanted;
  }
  return static_cast<long>(lim.rlim_cur);
}

namespace {

// Splits a byte stream of answers; a last, incomplete one is dropped.
std::vector<RawReply> splitReplies(const std::string& in) {
  std::vector<RawReply> out;
  std::size_t pos = 0;
  while (pos < in.size()) {
    std::size_t end = in.find("\r\n\r\n", pos);
    if (end == std::string::npos || in.compare(pos, 5, "HTTP/") != 0) break;
    RawReply r;
    r.headers = in.substr(pos, end + 4 - pos);
    std::size_t space = r.headers.find(' ');
    // "HTTP/1.1 404 Not Found" gives 404, as atoi stops at the second space.
    r.status = space == std::string::npos ? 0 : std::atoi(r.headers.c_str() + space + 1);
    std::size_t length = 0;
    for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
      std::size_t at = r.headers.find(name);
      // Both spellings are 17 characters long with their leading line break, so at + 17 is just
      // past the colon. An answer without either counts as having an empty body.
      if (at != std::string::npos) length = std::strtoull(r.headers.c_str() + at + 17, nullptr, 10);
    }
    if (end + 4 + length > in.size()) break;
    r.body = in.substr(end + 4, length);
    out.push_back(std::move(r));
    pos = end + 4 + length;
  }
  return out;
}

}  // namespace

std::vector<RawReply> rawExchange(int port, const std::string& bytes, bool halfClose,
                                  std::size_t expected, double seconds,
                                  std::size_t* sentBeforeAnswer) {
  int fd = connectLoopback(port);
  if (fd < 0) return {};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::size_t sent = 0;
  bool shut = false;
  std::string in;
  char buf[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    // POLLOUT is asked for only while bytes are left: an idle socket is nearly always writable,
    // and the loop would spin.
    pollfd p{fd, static_cast<short>(POLLIN | (sent < bytes.size() ? POLLOUT : 0)), 0};
    if (poll(&p, 1, 50) < 0) break;
    if ((p.revents & POLLOUT) && sent < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
      // would end the test program.
      ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
    if (sent == bytes.size() && halfClose && !shut) shut = shutdown(fd, SHUT_WR) == 0;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN)) break;
      if (n > 0) {
        if (in.empty() && sentBeforeAnswer != nullptr) *sentBeforeAnswer = sent;
        in.append(buf, static_cast<std::size_t>(n));
        if (expected > 0 && splitReplies(in).size() >= expected) break;
      }
    }
  }
  close(fd);
  if (in.empty() && sentBeforeAnswer != nullptr) *sentBeforeAnswer = sent;
  return splitReplies(in);
}

}  // namespace wf::test
