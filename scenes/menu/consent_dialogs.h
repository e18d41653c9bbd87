#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"

namespace wf::engine {
class Engine;
class Label;
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

class Placement;

// Pages of the two documents on the content server.
inline constexpr const char* kPrivacyPolicyPath = "/html/yszc/yszc_wordfinch_v10.html";
inline constexpr const char* kUserAgreementPath = "/html/yhxy/yhxy_wordfinch.html";

// The content server's base address joined with a path, without a doubled slash.
std::string policyPageUrl(const std::string& contentUrl, const char* path);

// The privacy-policy and user-agreement dialogs of the main menu: the first asks for consent,
// the second asks once more after a cancel. Both are built hidden above everything else.
class ConsentDialogs {
 public:
  static constexpr int kZOrder = 5;

  // Adds both dialogs, hidden, to the layer; captions come from the engine's catalogue.
  void build(engine::Engine& engine, engine::Node& layer, const Placement& placement);

  void showFirstStartYszcAndYhxy();
  void hideFirstStartYszcAndYhxy();
  void showSecondStartYszcAndYhxy();
  void hideSecondStartYszcAndYhxy();

  // The touch map of the dialog that is up. False when neither is up, so the menu's own map
  // applies; true (touch used up) whenever a dialog is up, hit or not.
  bool onTouch(engine::Vec2 point);

  // Tells the host activity the consent answer. On desktop the host only records it; before
  // build nothing is delivered and nothing is reported.
  void callAndroid(bool agreed);

  // The refusal: the menu ends the app a little later.
  std::function<void()> onRefused;

  engine::Sprite* firstShade = nullptr;
  engine::Sprite* firstPanel = nullptr;
  engine::Label* firstTitle = nullptr;
  engine::Label* firstContent = nullptr;
  engine::Label* linkLead = nullptr;
  engine::Label* privacyLink = nullptr;
  engine::Label* linkJoin = nullptr;
  engine::Label* agreementLink = nullptr;
  engine::Sprite* firstCancelBtn = nullptr;
  engine::Sprite* firstOkBtn = nullptr;

  engine::Sprite* secondShade = nullptr;
  engine::Sprite* secondPanel = nullptr;
  engine::Label* secondTitle = nullptr;
  engine::Label* secondContent = nullptr;
  engine::Sprite* secondExitBtn = nullptr;
  engine::Sprite* secondOkBtn = nullptr;

 private:
  void openPage(const char* path);
  void setFirstVisible(bool visible);
  void setSecondVisible(bool visible);
  bool onFirstTouch(engine::Vec2 point);
  bool onSecondTouch(engine::Vec2 point);

  engine::Engine* engine_ = nullptr;
  bool firstShown = false;
  bool secondShown = false;
};

}  // namespace wf
