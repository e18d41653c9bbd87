#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/engine_harness.h"

namespace wf::test {

// The parent gate's pad, in percent of the window: 1-9 on three rows, then 删除 0 确定.
inline std::pair<double, double> gateKeyAt(char digit) {
  if (digit == '0') return {50, 21};
  const int i = digit - '1';
  const double x[3] = {30, 50, 70};
  const double y[3] = {48, 39, 30};
  return {x[i % 3], y[i / 3]};
}
inline constexpr std::pair<double, double> kGateDelete{30, 21}, kGateOk{70, 21}, kGateClose{84, 72},
    kParentButton{90, 6};

// The gate's pictures at the shipped sizes, so taps at the pad's positions land on its keys.
inline void writeParentGatePictures(FixtureResources& res) {
  res.writePicture("menu_parent.png", 110, 110, {150, 150, 150, 255});
  res.writePicture("parent_gate_shade.png", 48, 80, {0, 0, 0, 150});
  res.writePicture("parent_gate_bg.png", 380, 520, {250, 240, 220, 255});
  res.writePicture("parent_gate_key.png", 120, 88, {90, 160, 230, 255});
  res.writePicture("parent_gate_input.png", 240, 64, {255, 250, 200, 255});
  res.writePicture("parent_gate_close.png", 64, 64, {230, 90, 70, 255});
}

// Taps the digits on the pad, then 确定.
inline void answerGate(EngineHarness& app, const std::string& digits) {
  for (char c : digits) {
    const auto [x, y] = gateKeyAt(c);
    app.tap(x, y);
  }
  app.tap(kGateOk.first, kGateOk.second);
}

// The product of the last question the trace shows; 0 (and a failure) when none was asked.
inline int lastGateProduct(const EngineHarness& app) {
  auto asks = app.traceEvents("gate-ask");
  if (asks.empty()) {
    ADD_FAILURE() << "the gate asked nothing";
    return 0;
  }
  return asks.back()["a"].asInt() * asks.back()["b"].asInt();
}

// Answers the question up with its product, read from the trace, as a parent would. Gives the
// number of key presses made.
inline int passParentGate(EngineHarness& app) {
  const std::string digits = std::to_string(lastGateProduct(app));
  answerGate(app, digits);
  return static_cast<int>(digits.size()) + 1;
}

}  // namespace wf::test
