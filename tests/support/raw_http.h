#pragma once

#include <string>
#include <vector>

namespace wf::test {

// One answer read off a raw connection.
struct RawReply {
  int status = 0;
  std::string headers;
  std::string body;
};

// A TCP connection to 127.0.0.1:port, non-blocking; -1 on failure.
int connectLoopback(int port);

// A loopback port the system just handed out and took back, so nothing listens on it now;
// -1 when none could be had.
int freeLoopbackPort();

// Port of an "http://127.0.0.1:PORT" base address.
int portOf(const std::string& base);

// Lifts the soft limit on open descriptors to the hard one, for tests that hold many sockets;
// returns the limit now in force.
long allowManyDescriptors();

// Sends `bytes` as they are on a fresh connection, optionally shuts the sending side, then
// reads answers until the server closes, `expected` answers are complete (0: no such limit) or
// `seconds` pass, and splits them by their lengths. `sentBeforeAnswer`, when given, is how
// much of `bytes` had gone out when the first answer byte arrived (all of it when none came).
std::vector<RawReply> rawExchange(int port, const std::string& bytes, bool halfClose,
                                  std::size_t expected = 0, double seconds = 5,
                                  std::size_t* sentBeforeAnswer = nullptr);

}  // namespace wf::test
