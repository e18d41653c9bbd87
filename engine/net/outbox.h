#pragma once

// Form posts that must arrive, kept in the app's "outbox" table of the settings database
// (seq, postid UNIQUE, route, body, queued; the refusals so far and whether it is held) until
// the service acknowledges them.
//
//   std::string id = newPostId();
//   engine.outbox().send({id, "/app/addComment.php", body + "&postid=" + id}, engine.wallTime(),
//                        guarded([](bool acknowledged) { ... }));
//
// A post is stored before it goes out, so a kill or a dead network loses nothing; it is removed
// once an answer with a 2xx status came. Each post carries the postid it was made with, so the
// service can tell a retry from a new request. A post stores its route, not an address: it goes
// to the account address of the run that sends it. Waiting posts go oldest first, one at a time,
// so the service receives them in the order they were made; a new post waits behind them. A
// post the service refuses (a 4xx but 408 and 429) does not hold up those after it, and after
// three refusals it is held aside and sent no more. At most kMaxPosts wait: a post beyond that
// drops the oldest. Trace: "outbox" {postid, queued} with queued true when the row is stored and
// false when it is removed; a dropped post has "dropped" true, a held one "held" true.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/liveness.h"

namespace wf::engine {

class HttpClient;
class SettingsStore;
class Trace;

struct OutboxPost {
  std::string postid;
  // The service's path ("/app/addComment.php"), joined to the account address when it is sent.
  std::string route;
  // The form body as sent, its postid field included.
  std::string body;
};

// The account address (without its trailing slashes) and the route.
std::string outboxAddress(const std::string& base, const std::string& route);

// 32 hexadecimal digits from the system's random source (never from the app's clock, which
// repeats in headless runs).
std::string newPostId();

class Outbox {
 public:
  using Done = std::function<void(bool acknowledged)>;
  // The account address posts go to now.
  using Address = std::function<std::string()>;
  static constexpr int kMaxPosts = 500;
  static constexpr int kMaxRefusals = 3;

  Outbox(SettingsStore& store, HttpClient& http, Trace* trace, Address accountAddress)
      : store_(store), http_(http), trace_(trace), accountAddress_(std::move(accountAddress)) {}
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Makes the "outbox" table when it is missing (one row per post, oldest first by seq) and
  // moves an older one forward: the route column (filled from the address an earlier version
  // stored), the refusals and the hold. The table is the engine's own: the app's schema steps do
  // not touch it.
  [[nodiscard]] bool prepareTable(std::string& error);

  // Stores the post (queued at `queuedAt`, seconds since 1970) and sends what waits, this post
  // last. Acknowledged, its row goes and `done(true)` runs; otherwise the row stays and
  // `done(false)` runs once the sending stops short of it. A post that cannot be stored is sent
  // at once all the same.
  void send(OutboxPost post, double queuedAt, Done done);
  // Sends the stored posts that are not held one after another, oldest first, each once, until
  // the service cannot be reached. Does nothing while a flush is under way.
  void flush();
  // The stored posts that are not held, oldest first; false (error set) when the table cannot
  // be read.
  [[nodiscard]] bool pending(std::vector<OutboxPost>& posts, std::string& error) const;

 private:
  enum class Answer { Acknowledged, Refused, Unreached };
  using Then = std::function<void(Answer answer)>;
  void transmit(const OutboxPost& post, bool stored, Then then);
  void flushNext();
  // The flush has stopped: every post still waiting for an answer in this run hears "no".
  void stopFlush();
  void refused(const std::string& postid);
  void dropBeyondTheCap();
  void finish(const std::string& postid, bool acknowledged);
  void trace(const std::string& postid, bool queued, const char* also = nullptr);

  SettingsStore& store_;
  HttpClient& http_;
  Trace* trace_;
  Address accountAddress_;
  // Posts on the wire now: a flush never sends one twice at once.
  std::set<std::string> inFlight_;
  // Posts already sent in this flush: each goes once a flush.
  std::set<std::string> sentThisFlush_;
  // The posts of this run whose sender waits to hear how they went.
  std::map<std::string, Done> waiting_;
  bool flushing_ = false;
  LivenessGuard alive_;
};

}  // namespace wf::engine
