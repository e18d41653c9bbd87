/*
 * Turns a parsed HTTP request into a reply, serving files from a content folder and an optional
 * web folder and passing form posts to the request store. GET and HEAD paths go through one
 * resolver that checks the name first and the real location on disk second, and its refused flag
 * separates 403 from 404. A POST is matched against a table that gives its stored kind and
 * required fields. The functions keep no state between requests beyond two compiled patterns.
 */
#include "tools/server/routes.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "engine/storage/zip_archive.h"
#include "tools/server/form_body.h"
#include "tools/server/request_store.h"

namespace wf::server {

namespace {

struct Post {
  const char* path;
  const char* kind;
  // Only presence is checked, so a required field may arrive empty or more than once.
  std::vector<const char*> required;
};

// Field names as the app's three forms send them.
const Post kPosts[] = {
    {"/app/addComment.php", "addComment", {"packge", "comment", "userid"}},
    {"/app/accountUpdate.php", "accountUpdate", {"packge", "comment", "userid"}},
    {"/app/delAccount.php", "delAccount", {"packge", "userid"}},
};

std::string contentType(const std::string& path) {
  // The size test comes first because the unsigned subtraction would wrap on a path shorter than
  // the extension. Matching is case-sensitive: "a.PNG" is sent as application/octet-stream.
  auto ends = [&](const char* ext) {
    std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".zip")) return "application/zip";
  if (ends(".js")) return "text/javascript; charset=utf-8";
  if (ends(".wasm")) return "application/wasm";
  if (ends(".webmanifest")) return "application/manifest+json";
  if (ends(".png")) return "image/png";
  return "application/octet-stream";
}

// The slash test stops a sibling that shares the prefix: with root "/srv/app", "/srv/app2/x"
// matches the first eight characters but has '2' at index 8. The size test keeps that index in
// range and also rejects the root itself.
bool isUnder(const std::string& root, const std::string& path) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == '/';
}

HttpReply serveFile(const std::string& contentDir, const std::string& path) {
  bool refused = false;
  std::string file = resolveContentFile(contentDir, path, refused);
  if (refused) return plainReply(403, "refused\n");
  if (file.empty()) return plainReply(404, "not found\n");
  // The type comes from the resolved path, so a link is typed by the file it points to.
  return HttpReply{200, contentType(file), "", file};
}

// The browser app: its worker threads need a cross-origin isolated page. Nothing it is built
// of carries a hash in its name, so every file is revalidated; the service worker keeps the
// copy that starts the app offline.
HttpReply serveWebFile(const std::string& webDir, const std::string& path) {
  HttpReply reply = serveFile(webDir, path == "/" ? "/index.html" : path);
  // Set on refusals and misses too, replacing whatever headers the reply had.
  reply.headers = {{"Cross-Origin-Opener-Policy", "same-origin"},
                   {"Cross-Origin-Embedder-Policy", "require-corp"},
                   {"Cross-Origin-Resource-Policy", "same-origin"},
                   {"Cache-Control", "no-cache"}};
  return reply;
}

// The form is parsed and checked in full before the store is touched, so a 400 leaves nothing
// behind. All parsed fields are handed on, not just the required ones.
HttpReply storePost(const Post& post, const std::string& body, RequestStore& store) {
  FormFields fields;
  std::string why;
  if (!parseFormBody(body, fields, why)) return plainReply(400, "malformed form: " + why + "\n");
  for (const char* name : post.required) {
    bool found = false;
    for (const auto& f : fields) found = found || f.first == name;
    if (!found) return plainReply(400, std::string("missing field ") + name + "\n");
  }
  if (!store.record(post.kind, fields, why)) {
    // The store's reason goes to the log; the client gets a generic text.
    std::fprintf(stderr, "wordfinch-server: %s\n", why.c_str());
    return plainReply(500, "not stored\n");
  }
  return plainReply(200, "ok\n");
}

}  // namespace

std::string resolveContentFile(const std::string& contentDir, const std::string& urlPath,
                               bool& refused) {
  refused = false;
  std::string why;
  // One leading slash is dropped; "//etc/x" still reaches the name check as "/etc/x".
  std::string relative = urlPath.empty() || urlPath[0] != '/' ? urlPath : urlPath.substr(1);
  if (!engine::isSafeEntryName(relative, why)) {
    refused = true;
    return "";
  }
  char rootBuf[PATH_MAX];
  char fileBuf[PATH_MAX];
  // Both paths are made canonical before they are compared, so a content folder that is itself a
  // link still matches. A path that can't be resolved gives "" with refused left false, which
  // becomes 404.
  if (realpath(contentDir.c_str(), rootBuf) == nullptr) return "";
  std::string candidate = std::string(rootBuf) + "/" + relative;
  if (realpath(candidate.c_str(), fileBuf) == nullptr) return "";
  // A link inside the folder must not lead out of it either.
  if (!isUnder(rootBuf, fileBuf)) {
    refused = true;
    return "";
  }
  struct stat st {};
  // A directory is treated as not found, not as refused.
  if (stat(fileBuf, &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return fileBuf;
}

HttpReply answer(const HttpRequest& request, const std::string& contentDir, RequestStore& store,
                 const std::string& webDir) {
  // Both patterns must match the whole path: "/book_kb/12.zip" is a package, "/book_kb/12.zip.bak"
  // is not. The page pattern lets subfolders through and leaves climbing out to the resolver.
  static const std::regex kPackage(R"(/book_kb/[0-9]+\.zip)");
  static const std::regex kPage(R"(/html/.*\.html)");
  const std::string& path = request.path;
  if (request.method == "GET" || request.method == "HEAD") {
    if (std::regex_match(path, kPackage) || std::regex_match(path, kPage)) {
      return serveFile(contentDir, path);
    }
    // With a web folder this takes every remaining GET and HEAD, so the lines below serve only a
    // server without one.
    if (!webDir.empty()) return serveWebFile(webDir, path);
    // Any other GET that tries to climb out is refused rather than merely unknown.
    std::string why;
    // The root is exempted so that "/" is a plain 404 whatever the name check says of an empty
    // name.
    bool hostile = !engine::isSafeEntryName(path.empty() ? "" : path.substr(1), why) && path != "/";
    return hostile ? plainReply(403, "refused\n") : plainReply(404, "not found\n");
  }
  if (request.method == "POST") {
    for (const Post& post : kPosts) {
      if (path == post.path) return storePost(post, request.body, store);
    }
  }
  return plainReply(404, "not found\n");
}

}  // namespace wf::server
