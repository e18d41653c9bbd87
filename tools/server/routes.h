#pragma once

#include <cstddef>
#include <string>

#include "tools/server/http_server.h"

namespace wf::server {

class RequestStore;

// Bodies above this are refused with 413 before anything is stored.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;

// Maps a URL path below the content folder to a file path, or gives "" when the path tries to
// leave the folder (a ".." segment after decoding, a backslash, a NUL) or names no regular file.
// `refused` tells the two apart.
std::string resolveContentFile(const std::string& contentDir, const std::string& urlPath,
                               bool& refused);

// The packages, the policy pages and the three account posts, and with a web folder the browser
// app's files at "/" (index.html for "/"); everything else is 404.
HttpReply answer(const HttpRequest& request, const std::string& contentDir, RequestStore& store,
                 const std::string& webDir = {});

}  // namespace wf::server
