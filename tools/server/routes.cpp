#include "tools/server/routes.h"

#include <httplib.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/storage/zip_archive.h"
#include "tools/server/form_body.h"
#include "tools/server/request_store.h"

namespace wf::server {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;

struct Post {
  const char* path;
  const char* kind;
  std::vector<const char*> required;
};

// Field names as the app's three forms send them.
const Post kPosts[] = {
    {"/app/addComment.php", "addComment", {"packge", "comment", "userid"}},
    {"/app/accountUpdate.php", "accountUpdate", {"packge", "comment", "userid"}},
    {"/app/delAccount.php", "delAccount", {"packge", "userid"}},
};

std::string contentType(const std::string& path) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".zip")) return "application/zip";
  return "application/octet-stream";
}

bool isUnder(const std::string& root, const std::string& path) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == '/';
}

void sendFile(const std::string& file, httplib::Response& res) {
  std::shared_ptr<std::FILE> in(std::fopen(file.c_str(), "rb"), [](std::FILE* f) {
    if (f != nullptr) std::fclose(f);
  });
  struct stat st {};
  if (!in || fstat(fileno(in.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
    res.status = 404;
    res.set_content("not found\n", "text/plain");
    return;
  }
  // Streamed a chunk at a time from the offset asked for, so a range costs nothing extra and
  // a package of any size is never held in memory.
  res.set_content_provider(static_cast<std::size_t>(st.st_size), contentType(file),
                           [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             std::size_t want = length < kChunkBytes ? length : kChunkBytes;
                             std::unique_ptr<char[]> buf(new char[want]);
                             if (fseeko(in.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
                               return false;
                             std::size_t got = std::fread(buf.get(), 1, want, in.get());
                             if (got == 0) return false;
                             return sink.write(buf.get(), got);
                           });
}

// Request text in the log, with control bytes shown as "?" so a line stays one line.
std::string printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

}  // namespace

std::string resolveContentFile(const std::string& contentDir, const std::string& urlPath,
                               bool& refused) {
  refused = false;
  std::string why;
  std::string relative = urlPath.empty() || urlPath[0] != '/' ? urlPath : urlPath.substr(1);
  if (!engine::isSafeEntryName(relative, why)) {
    refused = true;
    return "";
  }
  char rootBuf[PATH_MAX];
  char fileBuf[PATH_MAX];
  if (realpath(contentDir.c_str(), rootBuf) == nullptr) return "";
  std::string candidate = std::string(rootBuf) + "/" + relative;
  if (realpath(candidate.c_str(), fileBuf) == nullptr) return "";
  // A link inside the folder must not lead out of it either.
  if (!isUnder(rootBuf, fileBuf)) {
    refused = true;
    return "";
  }
  struct stat st {};
  if (stat(fileBuf, &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return fileBuf;
}

void installRoutes(httplib::Server& server, const std::string& contentDir, RequestStore& store) {
  server.set_payload_max_length(kMaxBodyBytes);

  auto serve = [contentDir](const httplib::Request& req, httplib::Response& res) {
    bool refused = false;
    std::string file = resolveContentFile(contentDir, req.path, refused);
    if (refused) {
      res.status = 403;
      res.set_content("refused\n", "text/plain");
      return;
    }
    if (file.empty()) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    sendFile(file, res);
  };
  server.Get(R"(/book_kb/[0-9]+\.zip)", serve);
  server.Get(R"(/html/.*\.html)", serve);
  // Any other GET that tries to climb out is refused rather than merely unknown.
  server.Get(R"(.*)", [](const httplib::Request& req, httplib::Response& res) {
    std::string why;
    bool hostile = !engine::isSafeEntryName(req.path.empty() ? "" : req.path.substr(1), why) &&
                   req.path != "/";
    res.status = hostile ? 403 : 404;
    res.set_content(hostile ? "refused\n" : "not found\n", "text/plain");
  });

  for (const Post& post : kPosts) {
    server.Post(post.path, [&store, &post](const httplib::Request& req, httplib::Response& res) {
      FormFields fields;
      std::string why;
      if (!parseFormBody(req.body, fields, why)) {
        res.status = 400;
        res.set_content("malformed form: " + why + "\n", "text/plain");
        return;
      }
      for (const char* name : post.required) {
        bool found = false;
        for (const auto& f : fields) found = found || f.first == name;
        if (!found) {
          res.status = 400;
          res.set_content(std::string("missing field ") + name + "\n", "text/plain");
          return;
        }
      }
      if (!store.record(post.kind, fields, why)) {
        std::fprintf(stderr, "wordfinch-server: %s\n", why.c_str());
        res.status = 500;
        res.set_content("not stored\n", "text/plain");
        return;
      }
      res.set_content("ok\n", "text/plain");
    });
  }

  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string range = printable(req.get_header_value("Range"));
    std::fprintf(stderr, "%s %s %s %s %d%s%s\n", when, req.remote_addr.c_str(),
                 printable(req.method).c_str(), printable(req.path).c_str(), res.status,
                 range.empty() ? "" : " ", range.c_str());
  });
}

}  // namespace wf::server
