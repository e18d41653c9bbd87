#include "tools/server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "tools/server/byte_ranges.h"
#include "tools/server/form_body.h"

namespace wf::server {

namespace {

// One request's state from its first line to its end.
struct Exchange {
  std::string target;  // as sent
  std::string body;
  // Tells the first onRequest call, which brings only the head, from the later ones.
  bool headChecked = false;
};

// Request text in the log, with control bytes shown as "?" so a line stays one line.
std::string printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

std::string header(MHD_Connection* c, const char* name) {
  const char* v = MHD_lookup_connection_value(c, MHD_HEADER_KIND, name);
  return v != nullptr ? v : "";
}

std::string clientAddress(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "-";
  char host[NI_MAXHOST];
  socklen_t len =
      info->client_addr->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  // NI_NUMERICHOST avoids a name lookup, which would stall the other connections on the same
  // event-loop thread.
  if (getnameinfo(info->client_addr, len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) {
    return "-";
  }
  return host;
}

void logLine(MHD_Connection* c, const char* method, const std::string& path, int status) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
  // Method, path and range come from the client, and a decoded path can hold a line break (%0A),
  // hence printable() on each.
  std::string range = printable(header(c, MHD_HTTP_HEADER_RANGE));
  std::fprintf(stderr, "%s %s %s %s %d%s%s\n", when, clientAddress(c).c_str(),
               printable(method).c_str(), printable(path).c_str(), status, range.empty() ? "" : " ",
               range.c_str());
}

// The Content-Length values a request carries; differing ones make its framing ambiguous.
MHD_Result collectLengths(void* cls, MHD_ValueKind, const char* key, const char* value) {
  if (strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) {
    static_cast<std::vector<std::string>*>(cls)->push_back(value != nullptr ? value : "");
  }
  return MHD_YES;
}

// A multipart/byteranges body: text pieces and file spans, read on demand.
struct Multipart {
  struct Piece {
    std::string text;
    ByteSpan span;  // used when text is empty
    std::uint64_t size() const { return text.empty() ? span.length : text.size(); }
  };
  // Owned: closed by the destructor, which freeMultipart runs when the library drops the response.
  int fd = -1;
  std::vector<Piece> pieces;
  ~Multipart() {
    if (fd >= 0) ::close(fd);
  }
};

// Finds the piece that holds body offset `pos` by subtracting the sizes of those before it. With a
// 100-byte text piece followed by span {500, 50}, pos 120 leaves 20 in the span, so up to 30 bytes
// are read from file offset 520. A call never crosses a piece boundary; the library asks again for
// the rest.
ssize_t readMultipart(void* cls, std::uint64_t pos, char* buf, std::size_t max) {
  auto* body = static_cast<Multipart*>(cls);
  for (const Multipart::Piece& p : body->pieces) {
    if (pos >= p.size()) {
      pos -= p.size();
      continue;
    }
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(max, p.size() - pos));
    if (!p.text.empty()) {
      std::memcpy(buf, p.text.data() + pos, n);
      return static_cast<ssize_t>(n);
    }
    ssize_t got = ::pread(body->fd, buf, n, static_cast<off_t>(p.span.first + pos));
    // The total length is already promised to the client, so a file that became shorter, or a read
    // error, has to abort the response instead of ending it normally.
    return got > 0 ? got : MHD_CONTENT_READER_END_WITH_ERROR;
  }
  return MHD_CONTENT_READER_END_OF_STREAM;
}

void freeMultipart(void* cls) {
  delete static_cast<Multipart*>(cls);
}

// The header's end is inclusive: {0, 100} of 1000 gives "bytes 0-99/1000". The length must not be
// 0, or the end would fall before the start.
std::string contentRange(const ByteSpan& s, std::uint64_t total) {
  return "bytes " + std::to_string(s.first) + "-" + std::to_string(s.first + s.length - 1) + "/" +
         std::to_string(total);
}

MHD_Response* textResponse(const std::string& text) {
  return MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()),
                                         MHD_RESPMEM_MUST_COPY);
}

// The file as the Range header asks for it; the status is set to match.
MHD_Response* fileResponse(MHD_Connection* c, const HttpReply& reply, int& status) {
  int fd = ::open(reply.file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    status = MHD_HTTP_NOT_FOUND;
    MHD_Response* r = textResponse("not found\n");
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    return r;
  }
  auto size = static_cast<std::uint64_t>(st.st_size);
  RangePlan plan = planRanges(header(c, MHD_HTTP_HEADER_RANGE), size);
  MHD_Response* r = nullptr;
  if (plan.whole) {
    status = MHD_HTTP_OK;
    // On success the response takes over the descriptor and closes it when destroyed; on failure
    // it stays ours, which the null check further down covers.
    r = MHD_create_response_from_fd_at_offset64(size, fd, 0);
  } else if (plan.spans.empty()) {
    ::close(fd);
    status = MHD_HTTP_RANGE_NOT_SATISFIABLE;
    r = textResponse("range not satisfiable\n");
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_RANGE,
                            ("bytes */" + std::to_string(size)).c_str());
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    return r;
  } else if (plan.spans.size() == 1) {
    status = MHD_HTTP_PARTIAL_CONTENT;
    const ByteSpan& s = plan.spans.front();
    r = MHD_create_response_from_fd_at_offset64(s.length, fd, static_cast<std::int64_t>(s.first));
    if (r != nullptr) {
      MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_RANGE, contentRange(s, size).c_str());
    }
  } else {
    status = MHD_HTTP_PARTIAL_CONTENT;
    static const char kBoundary[] = "wordfinch-byteranges-7d3c1f";
    auto body = std::make_unique<Multipart>();
    body->fd = fd;
    std::uint64_t total = 0;
    for (const ByteSpan& s : plan.spans) {
      // Each span becomes two pieces, a part header and the file bytes. The CRLF that opens the
      // header belongs to the boundary, not to the data before it.
      body->pieces.push_back({std::string("\r\n--") + kBoundary +
                                  "\r\nContent-Type: " + reply.contentType +
                                  "\r\nContent-Range: " + contentRange(s, size) + "\r\n\r\n",
                              {}});
      body->pieces.push_back({"", s});
    }
    body->pieces.push_back({std::string("\r\n--") + kBoundary + "--\r\n", {}});
    // Has to match what readMultipart delivers to the byte, as it becomes the Content-Length; both
    // rely on Piece::size().
    for (const Multipart::Piece& p : body->pieces) total += p.size();
    r = MHD_create_response_from_callback(total, 64 * 1024, readMultipart, body.get(),
                                          freeMultipart);
    if (r == nullptr) return nullptr;  // `body` still owns the file
    body.release();
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE,
                            (std::string("multipart/byteranges; boundary=") + kBoundary).c_str());
    MHD_add_response_header(r, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
    return r;
  }
  if (r == nullptr) {
    ::close(fd);
    return nullptr;
  }
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
  MHD_add_response_header(r, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
  return r;
}

MHD_Result send(MHD_Connection* c, const char* method, const std::string& path,
                const HttpReply& reply) {
  int status = reply.status;
  MHD_Response* r = nullptr;
  if (!reply.file.empty()) {
    r = fileResponse(c, reply, status);
  } else {
    r = textResponse(reply.text);
    if (r != nullptr)
      MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
  }
  if (r == nullptr) return MHD_NO;  // out of memory or descriptors: drop the connection
  for (const auto& [name, value] : reply.headers)
    MHD_add_response_header(r, name.c_str(), value.c_str());
  MHD_Result queued = MHD_queue_response(c, static_cast<unsigned>(status), r);
  MHD_destroy_response(r);
  logLine(c, method, path, status);
  return queued;
}

void* beginExchange(void*, const char* uri, MHD_Connection*) {
  auto* ex = new Exchange;
  ex->target = uri != nullptr ? uri : "";
  return ex;
}

void endExchange(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
  delete static_cast<Exchange*>(*state);
  *state = nullptr;
}

MHD_Result onRequest(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                     const char* upload, std::size_t* uploadSize, void** state) {
  auto* server = static_cast<HttpServer*>(cls);
  auto* ex = static_cast<Exchange*>(*state);
  if (ex == nullptr) return MHD_NO;
  std::string path = decodePath(ex->target);
  std::size_t maxBody = server->limits().maxBody;
  if (!ex->headChecked) {
    ex->headChecked = true;
    std::vector<std::string> lengths;
    MHD_get_connection_values(c, MHD_HEADER_KIND, collectLengths, &lengths);
    for (const std::string& l : lengths) {
      if (l != lengths.front())
        return send(c, method, path, plainReply(400, "conflicting lengths\n"));
    }
    if (!lengths.empty()) {
      char* end = nullptr;
      errno = 0;
      unsigned long long declared = std::strtoull(lengths.front().c_str(), &end, 10);
      // errno catches a number beyond 64 bits. Refusing here answers before the body has been
      // taken in.
      if (errno != 0 || declared > maxBody) {
        return send(c, method, path, plainReply(413, "too large\n"));
      }
    }
    return MHD_YES;  // the body, if any, comes in the next calls
  }
  if (*uploadSize != 0) {
    // Only a chunked body can get here past the limit; it has no answer to wait for.
    if (ex->body.size() + *uploadSize > maxBody) return MHD_NO;
    // Clearing `*uploadSize` afterwards reports the bytes as consumed; otherwise the library would
    // offer them again.
    ex->body.append(upload, *uploadSize);
    *uploadSize = 0;
    return MHD_YES;
  }
  // A later call with no upload data marks the end of the request. The handler runs on the
  // event-loop thread, so while it works the other connections of that thread wait.
  HttpRequest request{method, path, std::move(ex->body)};
  return send(c, method, path, server->handler()(request));
}

bool listenAddress(const std::string& host, int port, sockaddr_storage& addr, bool& v6) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // AI_NUMERICHOST refuses names, so start() never waits for DNS.
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  std::memcpy(&addr, found->ai_addr, found->ai_addrlen);
  v6 = found->ai_family == AF_INET6;
  freeaddrinfo(found);
  return true;
}

// Every slow client holds a descriptor: take all the process may have.
unsigned raiseDescriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 1024;
  if (lim.rlim_cur < lim.rlim_max) {
    rlimit wanted = lim;
    wanted.rlim_cur = lim.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &wanted) == 0) lim = wanted;
  }
  // The limit can be RLIM_INFINITY, which would not fit the return type; 1048576 is the most
  // reported.
  return static_cast<unsigned>(std::min<rlim_t>(lim.rlim_cur, 1u << 20));
}

}  // namespace

std::string decodePath(const std::string& rawTarget) {
  std::string path = rawTarget.substr(0, rawTarget.find('?'));
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // An incomplete or invalid escape is copied as it stands: "/a%2" stays "/a%2", while "/a%20b"
    // becomes "/a b". The result is not decoded again, so "%2520" ends as "%20".
    int hi = path[i] == '%' && i + 2 < path.size() ? hexValue(path[i + 1]) : -1;
    int lo = hi >= 0 ? hexValue(path[i + 2]) : -1;
    if (lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

bool HttpServer::start(const std::string& host, int port, const HttpLimits& limits, Handler handler,
                       std::string& error) {
  // Stored first, because requests can reach onRequest on another thread before MHD_start_daemon
  // has returned.
  handler_ = std::move(handler);
  limits_ = limits;
  sockaddr_storage addr{};
  bool v6 = false;
  if (!listenAddress(host, port, addr, v6)) {
    error = "not a numeric address: " + host;
    return false;
  }
  // Descriptors beyond the connection limit are left for files being served and the store.
  unsigned descriptors = raiseDescriptorLimit();
  // 1024 descriptors give 896 connections and leave 128; at 256 or fewer, half are kept back, so
  // 200 give 100.
  unsigned connections = descriptors > 256 ? descriptors - 128 : descriptors / 2;
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | (v6 ? MHD_USE_IPv6 : 0);
  // The options are variadic and not converted, so each value needs the exact type the library
  // reads: unsigned for the counts and seconds, size_t for the memory limit. onRequest gets
  // `this`, so the object must outlive the daemon.
  daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, onRequest, this,                   //
                             MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&addr),      //
                             MHD_OPTION_THREAD_POOL_SIZE, limits_.threads,                  //
                             MHD_OPTION_CONNECTION_LIMIT, connections,                      //
                             MHD_OPTION_LISTEN_BACKLOG_SIZE, limits_.backlog,               //
                             MHD_OPTION_CONNECTION_TIMEOUT, limits_.idleSeconds,            //
                             MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits_.connectionMemory,  //
                             MHD_OPTION_URI_LOG_CALLBACK, beginExchange, nullptr,           //
                             MHD_OPTION_NOTIFY_COMPLETED, endExchange, nullptr,             //
                             MHD_OPTION_END);
  if (daemon_ == nullptr) {
    error = "can not listen on " + host + ":" + std::to_string(port);
    return false;
  }
  // With port 0 the system picks the port, so the bound one is asked for.
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info != nullptr ? info->port : port;
  return true;
}

void HttpServer::stop() {
  // Waits for the library's threads to finish, so the handler is not called once this returns;
  // calling stop() from the handler would wait for itself. The null check lets the destructor
  // follow an explicit stop().
  if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

}  // namespace wf::server
