#include "engine/net/outbox.h"

#include <cstdio>
#include <random>

#include "engine/automation/trace.h"
#include "engine/net/http_client.h"
#include "engine/storage/settings_store.h"

namespace wf::engine {

namespace {

bool acknowledged(const HttpResponse& response) {
  return response.received && response.status >= 200 && response.status < 300;
}

}  // namespace

std::string newPostId() {
  std::random_device source;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  for (int word = 0; word < 4; ++word) {
    auto bits = static_cast<std::uint32_t>(source());
    for (int digit = 0; digit < 8; ++digit) {
      id.push_back(kHex[bits & 0xF]);
      bits >>= 4;
    }
  }
  return id;
}

bool Outbox::prepareTable(std::string& error) {
  return store_.run({{"CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "postid TEXT NOT NULL UNIQUE, url TEXT NOT NULL, body TEXT NOT NULL, "
                      "queued REAL NOT NULL)",
                      {}}},
                    error);
}

void Outbox::trace(const std::string& postid, bool queued) {
  if (trace_ != nullptr)
    trace_->record("outbox", {{"postid", Value(postid)}, {"queued", Value(queued)}});
}

void Outbox::send(OutboxPost post, double queuedAt, Done done) {
  std::string error;
  bool stored = store_.run({{"INSERT INTO outbox (postid, url, body, queued) VALUES (?, ?, ?, ?)",
                             {post.postid, post.url, post.body, queuedAt}}},
                           error);
  if (stored) {
    trace(post.postid, true);
  } else {
    // The request still goes out; only a later retry is lost.
    std::fprintf(stderr, "outbox: cannot store a post: %s\n", error.c_str());
  }
  transmit(post, stored, [this, done = std::move(done)](bool ok, bool settled) {
    if (done) done(ok);
    if (ok && settled) flush();
  });
}

void Outbox::transmit(const OutboxPost& post, bool stored, Then then) {
  inFlight_.insert(post.postid);
  http_.send(HttpRequest::form(post.url, post.body),
             alive_.guard([this, postid = post.postid, stored,
                           then = std::move(then)](const HttpResponse& response) {
               inFlight_.erase(postid);
               bool ok = acknowledged(response);
               bool settled = !stored;
               if (ok && stored) {
                 std::string error;
                 settled = store_.run({{"DELETE FROM outbox WHERE postid = ?", {postid}}}, error);
                 if (settled) {
                   trace(postid, false);
                 } else {
                   // Sent again at the next start: the service keeps one row per postid.
                   std::fprintf(stderr, "outbox: cannot remove a sent post: %s\n", error.c_str());
                 }
               }
               then(ok, settled);
             }));
}

bool Outbox::pending(std::vector<OutboxPost>& posts, std::string& error) const {
  std::vector<SqlRow> rows;
  posts.clear();
  if (!store_.query({"SELECT postid, url, body FROM outbox ORDER BY seq", {}}, rows, error))
    return false;
  for (const SqlRow& row : rows) {
    if (row.size() != 3) continue;
    posts.push_back({sqlText(row[0]), sqlText(row[1]), sqlText(row[2])});
  }
  return true;
}

void Outbox::flush() {
  if (flushing_) return;
  flushing_ = true;
  flushNext();
}

void Outbox::flushNext() {
  std::vector<OutboxPost> posts;
  std::string error;
  if (!pending(posts, error)) {
    std::fprintf(stderr, "outbox: cannot read the waiting posts: %s\n", error.c_str());
    flushing_ = false;
    return;
  }
  for (const OutboxPost& post : posts) {
    if (inFlight_.count(post.postid) != 0) continue;
    transmit(post, true, [this](bool ok, bool settled) {
      if (ok && settled) {
        flushNext();
      } else {
        // The service is out of reach: the rest waits for the next start or acknowledgement.
        flushing_ = false;
      }
    });
    return;
  }
  flushing_ = false;
}

}  // namespace wf::engine
