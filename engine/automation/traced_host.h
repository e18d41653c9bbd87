#pragma once

#include "engine/automation/trace.h"
#include "engine/platform/host.h"

namespace wf::engine {

// Hands a page to the platform's opener and records it as "open-url" {url}.
class TracedUrlOpener : public UrlOpener {
 public:
  TracedUrlOpener(UrlOpener* inner, Trace& trace) : inner_(inner), trace_(trace) {}
  [[nodiscard]] bool open(const std::string& url) override {
    trace_.record("open-url", {{"url", url}});
    return inner_ ? inner_->open(url) : false;
  }

 private:
  UrlOpener* inner_;
  Trace& trace_;
};

// Forwards a call to the host activity and records it as "host" {call, value}.
class TracedHostBridge : public HostBridge {
 public:
  TracedHostBridge(HostBridge* inner, Trace& trace) : inner_(inner), trace_(trace) {}
  void call(const std::string& method, int value) override {
    trace_.record("host", {{"call", method}, {"value", value}});
    if (inner_) inner_->call(method, value);
  }

 private:
  HostBridge* inner_;
  Trace& trace_;
};

}  // namespace wf::engine
