// Links wf_engine alone.
#include <cstdio>
#include <string>

#include "engine/engine.h"

int main() {
  wf::engine::EngineOptions options;
  options.headless = true;
  std::string error;
  auto engine = wf::engine::Engine::create(options, error);
  if (!engine) std::fprintf(stderr, "%s\n", error.c_str());
  // The exit status is the result: 0 when the engine was created, otherwise 1 with the reason on
  // stderr.
  return engine ? 0 : 1;
}
