/*
 * Keeps form posts in a SQLite table until a service answers 2xx, so that a post outlives a lost
 * connection or a restart. send() stores a row and starts a flush, which sends the waiting rows
 * oldest first, one at a time: the answer to one post triggers the next. An unreachable service
 * ends the run, while a refusal counts against its own post and the run goes on. prepareTable()
 * has to succeed before the other calls can rely on the columns. Call-backs wait in memory by
 * postid, so a post left from an earlier start has none.
 */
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

// Four 32-bit draws give eight hex digits each, 32 in all, lowest four bits first: a draw of
// 0x1234abcd adds "dcba4321".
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

std::string outboxAddress(const std::string& base, const std::string& route) {
  std::string url = base;
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (!route.empty() && route.front() != '/') url += '/';
  return url + route;
}

namespace {

// The path of an address an earlier version stored whole: what follows "scheme://host".
std::string routeOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t path = url.find('/', from);
  return path == std::string::npos ? std::string("/") : url.substr(path);
}

// 4xx but for a request timeout and too many requests, which say "later", not "never".
bool isRefusal(const HttpResponse& response) {
  return response.received && response.status >= 400 && response.status < 500 &&
         response.status != 408 && response.status != 429;
}

}  // namespace

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so its columns are read back and
// the absent ones added. SQLite refuses to add a column twice, hence the check for each.
bool Outbox::prepareTable(std::string& error) {
  if (!store_.run({{"CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "postid TEXT NOT NULL UNIQUE, url TEXT NOT NULL, body TEXT NOT NULL, "
                    "queued REAL NOT NULL, route TEXT, refusals INTEGER NOT NULL DEFAULT 0, "
                    "held INTEGER NOT NULL DEFAULT 0)",
                    {}}},
                  error))
    return false;
  std::vector<SqlRow> columns;
  if (!store_.query({"SELECT name FROM pragma_table_info('outbox')", {}}, columns, error))
    return false;
  std::set<std::string> have;
  for (const SqlRow& row : columns)
    if (!row.empty()) have.insert(sqlText(row[0]));
  std::vector<SqlStatement> steps;
  if (have.count("route") == 0) steps.push_back({"ALTER TABLE outbox ADD COLUMN route TEXT", {}});
  if (have.count("refusals") == 0)
    steps.push_back({"ALTER TABLE outbox ADD COLUMN refusals INTEGER NOT NULL DEFAULT 0", {}});
  if (have.count("held") == 0)
    steps.push_back({"ALTER TABLE outbox ADD COLUMN held INTEGER NOT NULL DEFAULT 0", {}});
  // Must come before the next query, which names route. That column is added without a default, so
  // NULL marks the rows still to be converted.
  if (!steps.empty() && !store_.run(steps, error)) return false;
  // Posts an earlier version kept with the whole address: their route is its path.
  std::vector<SqlRow> old;
  if (!store_.query({"SELECT postid, url FROM outbox WHERE route IS NULL", {}}, old, error))
    return false;
  std::vector<SqlStatement> routes;
  for (const SqlRow& row : old) {
    if (row.size() != 2) continue;
    routes.push_back({"UPDATE outbox SET route = ? WHERE postid = ?",
                      {routeOf(sqlText(row[1])), sqlText(row[0])}});
  }
  return routes.empty() || store_.run(routes, error);
}

void Outbox::trace(const std::string& postid, bool queued, const char* also) {
  if (trace_ == nullptr) return;
  if (also == nullptr) {
    trace_->record("outbox", {{"postid", Value(postid)}, {"queued", Value(queued)}});
  } else {
    trace_->record("outbox",
                   {{"postid", Value(postid)}, {"queued", Value(queued)}, {also, Value(true)}});
  }
}

// The row is written before anything is sent. Its url is only a record: sending builds the address
// again from the route. A postid already in the table fails the insert and takes the unstored
// path.
void Outbox::send(OutboxPost post, double queuedAt, Done done) {
  std::string error;
  const std::string url = outboxAddress(accountAddress_ ? accountAddress_() : "", post.route);
  const bool stored =
      store_.run({{"INSERT INTO outbox (postid, url, body, queued, route) VALUES (?, ?, ?, ?, ?)",
                   {post.postid, url, post.body, queuedAt, post.route}}},
                 error);
  if (!stored) {
    // The request still goes out; only a later retry is lost.
    std::fprintf(stderr, "outbox: cannot store a post: %s\n", error.c_str());
    transmit(post, false, [done = std::move(done)](Answer answer) {
      if (done) done(answer == Answer::Acknowledged);
    });
    return;
  }
  trace(post.postid, true);
  // Registered before the two calls below, as either may already end the post and look for its
  // call-back.
  if (done) waiting_[post.postid] = std::move(done);
  dropBeyondTheCap();
  // A flush under way reaches the new post in its turn: it is the newest.
  flush();
}

void Outbox::dropBeyondTheCap() {
  std::vector<SqlRow> rows;
  std::string error;
  // Skips the newest kMaxPosts rows and returns the rest; SQLite takes OFFSET only after a LIMIT,
  // and -1 means no limit. With a cap of 3 and seq 1 to 5, rows 2 and 1 come back. Held posts
  // count too.
  if (!store_.query({"SELECT postid FROM outbox ORDER BY seq DESC LIMIT -1 OFFSET ?",
                     {static_cast<long long>(kMaxPosts)}},
                    rows, error)) {
    std::fprintf(stderr, "outbox: cannot count the waiting posts: %s\n", error.c_str());
    return;
  }
  // Oldest first: they came newest first.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (it->empty()) continue;
    const std::string postid = sqlText((*it)[0]);
    if (!store_.run({{"DELETE FROM outbox WHERE postid = ?", {postid}}}, error)) {
      std::fprintf(stderr, "outbox: cannot drop a post: %s\n", error.c_str());
      return;
    }
    std::fprintf(stderr, "outbox: more than %d posts waiting, the oldest (%s) dropped\n", kMaxPosts,
                 postid.c_str());
    trace(postid, false, "dropped");
    finish(postid, false);
  }
}

void Outbox::finish(const std::string& postid, bool acknowledged) {
  auto it = waiting_.find(postid);
  if (it == waiting_.end()) return;
  // Taken out of the map before it runs, so it runs once and may itself call send(), which changes
  // the map.
  Done done = std::move(it->second);
  waiting_.erase(it);
  if (done) done(acknowledged);
}

// The address is worked out at each sending, so a stored post follows a changed account address.
// With `stored` false there is no row to delete or count against.
void Outbox::transmit(const OutboxPost& post, bool stored, Then then) {
  inFlight_.insert(post.postid);
  const std::string url = outboxAddress(accountAddress_ ? accountAddress_() : "", post.route);
  http_.send(HttpRequest::form(url, post.body),
             alive_.guard([this, postid = post.postid, stored,
                           then = std::move(then)](const HttpResponse& response) {
               inFlight_.erase(postid);
               // 204 is Acknowledged and 404 Refused; 302, 408, 503 or no answer at all is
               // Unreached.
               Answer answer = acknowledged(response) ? Answer::Acknowledged
                               : isRefusal(response)  ? Answer::Refused
                                                      : Answer::Unreached;
               if (answer == Answer::Acknowledged && stored) {
                 std::string error;
                 // Deleted before then() runs, since that may read the table again for the next
                 // post.
                 if (store_.run({{"DELETE FROM outbox WHERE postid = ?", {postid}}}, error)) {
                   trace(postid, false);
                 } else {
                   // Sent again at the next start: the service keeps one row per postid.
                   std::fprintf(stderr, "outbox: cannot remove a sent post: %s\n", error.c_str());
                 }
               }
               if (answer == Answer::Refused && stored) refused(postid);
               then(answer);
             }));
}

void Outbox::refused(const std::string& postid) {
  std::string error;
  // Both right-hand sides see the old count, hence the +1 twice: were kMaxRefusals 3, the third
  // refusal would turn 2 into 3 and set held. The row stays, but pending() passes over it.
  if (!store_.run({{"UPDATE outbox SET refusals = refusals + 1, held = (refusals + 1 >= ?) "
                    "WHERE postid = ?",
                    {static_cast<long long>(kMaxRefusals), postid}}},
                  error)) {
    std::fprintf(stderr, "outbox: cannot count a refusal: %s\n", error.c_str());
    return;
  }
  std::vector<SqlRow> rows;
  if (store_.query({"SELECT held FROM outbox WHERE postid = ?", {postid}}, rows, error) &&
      !rows.empty() && !rows[0].empty() && sqlInt(rows[0][0]) != 0) {
    std::fprintf(stderr, "outbox: post %s refused %d times, kept aside\n", postid.c_str(),
                 kMaxRefusals);
    trace(postid, true, "held");
  }
}

bool Outbox::pending(std::vector<OutboxPost>& posts, std::string& error) const {
  std::vector<SqlRow> rows;
  posts.clear();
  if (!store_.query({"SELECT postid, route, body FROM outbox WHERE held = 0 ORDER BY seq", {}},
                    rows, error))
    return false;
  for (const SqlRow& row : rows) {
    if (row.size() != 3) continue;
    posts.push_back({sqlText(row[0]), sqlText(row[1]), sqlText(row[2])});
  }
  return true;
}

void Outbox::flush() {
  // One run at a time: a call during a run needs no action, because flushNext() reads the table
  // anew after each answer.
  if (flushing_) return;
  flushing_ = true;
  sentThisFlush_.clear();
  flushNext();
}

void Outbox::stopFlush() {
  // The flag and the map are reset before the call-backs run, so one that calls send() starts a
  // fresh run with its own entry.
  flushing_ = false;
  // Whoever waits on a post of this run hears it was not acknowledged; the rows stay.
  std::map<std::string, Done> waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& [postid, done] : waiting)
    if (done) done(false);
}

void Outbox::flushNext() {
  std::vector<OutboxPost> posts;
  std::string error;
  if (!pending(posts, error)) {
    std::fprintf(stderr, "outbox: cannot read the waiting posts: %s\n", error.c_str());
    stopFlush();
    return;
  }
  for (const OutboxPost& post : posts) {
    // A refused post keeps its row; without sentThisFlush_ it would be sent again at once, until
    // held, instead of once a run.
    if (inFlight_.count(post.postid) != 0 || sentThisFlush_.count(post.postid) != 0) continue;
    sentThisFlush_.insert(post.postid);
    transmit(post, true, [this, postid = post.postid](Answer answer) {
      if (answer == Answer::Unreached) {
        // The service is out of reach: the rest waits for the next start or post.
        stopFlush();
        return;
      }
      // A refusal is this post's alone: the ones after it go on.
      finish(postid, answer == Answer::Acknowledged);
      // Runs after finish(), while flushing_ is still set: a post sent from that call-back is
      // picked up here.
      flushNext();
    });
    return;
  }
  stopFlush();
}

}  // namespace wf::engine
