#pragma once

// Form posts that must arrive, kept in the app's "outbox" table of the settings database
// (seq, postid UNIQUE, url, body, queued) until the service acknowledges them.
//
//   std::string id = newPostId();
//   engine.outbox().send({id, url, body + "&postid=" + id}, engine.wallTime(),
//                        guarded([](bool acknowledged) { ... }));
//
// A post is stored before it goes out, so a kill or a dead network loses nothing; it is removed
// once an answer with a 2xx status came. Each post carries the postid it was made with, so the
// service can tell a retry from a new request. Trace: "outbox" {postid, queued} with queued
// true when the row is stored and false when it is removed.

#include <functional>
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
  std::string url;
  // The form body as sent, its postid field included.
  std::string body;
};

// 32 hexadecimal digits from the system's random source (never from the app's clock, which
// repeats in headless runs).
std::string newPostId();

class Outbox {
 public:
  using Done = std::function<void(bool acknowledged)>;

  Outbox(SettingsStore& store, HttpClient& http, Trace* trace)
      : store_(store), http_(http), trace_(trace) {}
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Makes the "outbox" table when it is missing (one row per post, oldest first by seq). The
  // table is the engine's own: the app's schema steps do not touch it. A store whose table was
  // made by the app's first schema step has the same columns and is kept as it is.
  [[nodiscard]] bool prepareTable(std::string& error);

  // Stores the post (queued at `queuedAt`, seconds since 1970) and sends it. Acknowledged, its
  // row goes, `done(true)` runs and the posts still waiting are sent; otherwise the row stays
  // and `done(false)` runs. A post that cannot be stored is sent all the same.
  void send(OutboxPost post, double queuedAt, Done done);
  // Sends the stored posts one after another, oldest first, until one is not acknowledged.
  // Does nothing while a flush is under way.
  void flush();
  // The stored posts, oldest first; false (error set) when the table cannot be read.
  [[nodiscard]] bool pending(std::vector<OutboxPost>& posts, std::string& error) const;

 private:
  // Whether the service acknowledged the post, and whether its row is gone (or never was).
  using Then = std::function<void(bool acknowledged, bool settled)>;
  void transmit(const OutboxPost& post, bool stored, Then then);
  void flushNext();
  void trace(const std::string& postid, bool queued);

  SettingsStore& store_;
  HttpClient& http_;
  Trace* trace_;
  // Posts on the wire now: a flush never sends one twice at once.
  std::set<std::string> inFlight_;
  bool flushing_ = false;
  LivenessGuard alive_;
};

}  // namespace wf::engine
