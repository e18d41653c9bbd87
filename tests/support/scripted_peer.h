#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wf::test {

// One accepted connection of a ScriptedPeer, as its handler sees it.
class PeerConnection {
 public:
  explicit PeerConnection(int fd, const std::atomic<bool>& stopping)
      : fd_(fd), stopping_(stopping) {}
  // Sends the bytes; false once the client has gone.
  bool send(const std::string& bytes);
  // Reads until `bytes` holds `size` bytes, the client closes or `seconds` pass; false when
  // short (a request body that came after its head is read this way).
  bool receive(std::string& bytes, std::size_t size, double seconds);
  // Holds the connection open, sending nothing, until the client closes it, the peer stops or
  // `seconds` pass.
  void stall(double seconds);

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
};

// An HTTP peer on 127.0.0.1 for answers the local server never gives (a cut body, a stall, a
// status, a changed file): each request's head is recorded and handed to the handler, which
// writes the raw answer; the connection is closed after it. Connections are served one at a
// time on a thread of its own, which the destructor stops and joins.
class ScriptedPeer {
 public:
  using Handler = std::function<void(const std::string& requestHead, PeerConnection& connection)>;

  // Port 0 lets the system choose one.
  explicit ScriptedPeer(Handler handler, int port = 0);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::string url(const std::string& path) const;
  // The heads of the requests served so far.
  std::vector<std::string> requests() const;

  // A whole answer with a status, headers ("Name: value" lines) and a body whose length is sent.
  static std::string answer(int status, const std::vector<std::string>& headers,
                            const std::string& body);
  // The value of a request header, empty when absent.
  static std::string header(const std::string& requestHead, const std::string& name);

 private:
  void serve();

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace wf::test
