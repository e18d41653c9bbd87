#pragma once

#include <string>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace wf::test {

// nginx serving a content folder through scripts/serve-nginx on a free loopback port, its
// configuration and logs in a scratch folder; stopped on destruction.
class NginxServer {
 public:
  NginxServer() = default;
  ~NginxServer() { stop(); }
  bool start(const std::string& contentDir, std::string& error);
  void stop();
  // "http://127.0.0.1:PORT", no trailing slash.
  const std::string& base() const { return base_; }

 private:
  ScratchDir dir_;
  BackgroundProcess process_;
  std::string base_;
  bool running_ = false;
};

}  // namespace wf::test
