#pragma once

#include <map>
#include <memory>

#include "app/screen.h"
#include "scenes/menu/consent_dialogs.h"
#include "scenes/menu/parent_gate_dialog.h"
#include "scenes/menu/recovery_notice.h"

namespace wf::engine {
class Sprite;
}

namespace wf {

// The bookshelf and home screen: one cover at a time in a vertical carousel, the entries around
// it, the first-visit tip and the consent dialogs. The back key ends the app.
class MenuSence : public ScreenOf<MenuSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "MenuSence"};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;  // shelf index of the centred book
    // The recovery of a damaged store was told this run (it is told on the first shelf).
    bool recoveryTold = false;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // The back key and the close button: the app ends at once, without a sound.
  void keyback() override;
  // The back key closes the parent gate when it is up; otherwise it ends the app.
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  void changeToNextBook(int i);
  void changeToPrevBook(int i);
  void showTip();
  void hidenTip();
  void clickAnimSpriteRun(engine::Sprite* sprite);
  void hidenDirectionBtn();
  void rotate(engine::Node* node);
  void scaleBigToSmallRepeat(engine::Node* node);
  void doDelayExit();
  void doDelayExitCallback(engine::Node* node);

  void accordAppUseTimeShowYszc();
  void showFirstStartYszcAndYhxy() { consent.showFirstStartYszcAndYhxy(); }
  void hideFirstStartYszcAndYhxy() { consent.hideFirstStartYszcAndYhxy(); }
  void showSecondStartYszcAndYhxy() { consent.showSecondStartYszcAndYhxy(); }
  void hideSecondStartYszcAndYhxy() { consent.hideSecondStartYszcAndYhxy(); }

  // What tests look at.
  const std::map<int, engine::Sprite*>& getBookMap() const { return bookMap; }
  engine::Sprite* getLeftBtn() const { return leftBtn; }
  engine::Sprite* getRightBtn() const { return rightBtn; }
  engine::Sprite* getTipHand() const { return tipHand; }
  engine::Sprite* getTipText() const { return tipText; }
  bool getIsTipShown() const { return isTipShown; }
  const ConsentDialogs& getConsent() const { return consent; }
  engine::Sprite* getParentBtn() const { return parentBtn; }
  const ParentGateDialog& getParentGate() const { return parentGate; }

 protected:
  bool build() override;

 private:
  // Opens the parent gate; passed, it fades to the screen `make` builds for the centred book.
  void openGateTo(std::unique_ptr<engine::Scene> (*make)(int bookIndex));
  // Moves a cover to (bookPosX %, y %) with the carousel's easing.
  void moveCover(engine::Sprite* cover, float y, float seconds);
  engine::Sprite* cover(int index) const;

  char textBuf[256] = {};
  int bookPosY = 32;
  int bookPosX = 40;
  std::map<int, engine::Sprite*> bookMap;
  // The covers' placed scale, before their pulse: what a tap on the centred cover is tested at.
  engine::Vec2 coverRestScale{1, 1};
  engine::Sprite* leftBtn = nullptr;
  engine::Sprite* rightBtn = nullptr;
  engine::Sprite* tipHand = nullptr;
  engine::Sprite* tipText = nullptr;
  bool isTipShown = false;
  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* commentBtn = nullptr;
  engine::Sprite* delAccountBtn = nullptr;
  engine::Sprite* accountUpdateBtn = nullptr;
  ConsentDialogs consent;
  engine::Sprite* policyBtn1 = nullptr;
  engine::Sprite* policyBtn2 = nullptr;
  engine::Sprite* parentBtn = nullptr;
  ParentGateDialog parentGate;
  RecoveryNotice recoveryNotice;
  std::unique_ptr<engine::Scene> (*afterGate)(int bookIndex) = nullptr;
};

}  // namespace wf
