/*
 * Puts a multiplication question before a grown-up and reports a right answer through onPassed.
 * build() only notes where the dialog belongs and has to come before open(), which makes the nodes
 * on first need and asks gate_ whether a question may be put at all. From then on a touch runs
 * from the shade's listener through onTouch(), keyAt() and press(), which edits typed_ or hands it
 * to gate_ for judging. A shown dialog comes down only through finish(). The flag shown_ steers
 * most of this: it decides whether touches are taken and how a message is displayed.
 */
#include "scenes/menu/parent_gate_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/pictures.h"
#include "app/placement.h"
#include "app/sounds.h"
#include "app/touch_hit.h"
#include "content/setting_keys.h"
#include "engine/action/call_func.h"
#include "engine/action/composite_actions.h"
#include "engine/action/interval_actions.h"
#include "engine/director/event_listener.h"
#include "engine/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
// Columns and rows of the pad in percent of the window. Key i stands at column i % 3 and row i /
// 3, so i = 7, the "8", lands at (50, 30).
constexpr float kKeyX[3] = {30, 50, 70};
// Rows from the top: 1-3, 4-6, 7-9, then 删除 0 确定.
constexpr float kKeyY[4] = {48, 39, 30, 21};
// The order matters beyond the captions: makeNodes() and keyAt() both treat index 9 as delete and
// 11 as confirm, and a digit key's caption must begin with the character it types.
constexpr const char* kKeyText[12] = {"1", "2", "3", "4",    "5", "6",
                                      "7", "8", "9", "删除", "0", "确定"};
constexpr engine::Color kInk{60, 50, 40, 255};
constexpr float kMessageX = 50, kMessageY = 71;
// Marks the delayed hiding of a message, so that open() and say() can find it on the label and
// stop it.
constexpr int kMessageHideTag = 1;

// Makes a centred label that starts hidden. The layer takes ownership and the caller keeps a plain
// pointer to it.
engine::Label* addLabel(engine::Node& layer, const Placement& placement, const std::string& text,
                        float fontSize, float px, float py) {
  auto label = engine::Label::createWithSystemFont(text, kFont, fontSize);
  label->setTextColor(kInk);
  placement.place(label.get(), px, py, 0.5f);
  label->setVisible(false);
  return layer.addChild(std::move(label), ParentGateDialog::kZOrder);
}

}  // namespace

// Makes no nodes yet. The window size is kept instead of the reference to the placement, and
// makeNodes() builds its own placement from it.
void ParentGateDialog::build(engine::Engine& engine, engine::Node& layer,
                             const Placement& placement) {
  engine_ = &engine;
  layer_ = &layer;
  window_ = placement.window();
}

void ParentGateDialog::makeNodes() {
  // Both open() and say() call this without knowing whether the other came first; once shade_ is
  // set a further call does nothing.
  if (isBuilt() || layer_ == nullptr) return;
  engine::Node& layer = *layer_;
  const Placement placement(window_);
  const int z = kZOrder;
  shade_ = addHiddenPicture(layer, placement, "parent_gate_shade.png", 50, 50, 1, 1, z);
  if (shade_ != nullptr) shade_->setModalShade(true);
  panel_ = addHiddenPicture(layer, placement, "parent_gate_bg.png", 50, 47, 1, 1, z);
  question_ = addLabel(layer, placement, "", 40, 50, 66);
  input_ = addHiddenPicture(layer, placement, "parent_gate_input.png", 50, 58, 1, 1, z);
  digits_ = addLabel(layer, placement, "", 48, 50, 58);
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const float x = kKeyX[i % 3];
    const float y = kKeyY[i / 3];
    keys_[i] = addHiddenPicture(layer, placement, "parent_gate_key.png", x, y, 0.7f, 0.7f, z);
    // The two captions of two characters get the smaller size, 32 instead of 44.
    keyLabels_[i] = addLabel(layer, placement, kKeyText[i], i == 9 || i == 11 ? 32 : 44, x, y);
  }
  closeBtn_ = addHiddenPicture(layer, placement, "parent_gate_close.png", 84, 72, 0.6f, 0.6f, z);
  messagePlate_ = addHiddenPicture(layer, placement, "parent_gate_input.png", kMessageX, kMessageY,
                                   1.2f, 0.8f, z);
  message_ = addLabel(layer, placement, "", 36, kMessageX, kMessageY);

  // The shade is drawn over the whole screen, so its listener is asked before any button or
  // list below; it swallows every touch while the dialog is up.
  if (shade_ != nullptr) {
    // The listener holds this, so the dialog must stay at its address as long as the shade can
    // still be touched.
    auto touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
      return onTouch(t->getLocation());
    };
    engine_->director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, shade_);
  }
}

// The close button is tested first and then the pad in order, and the first hit wins. A point on
// none of them gives the default Hit, Key::None, which press() ignores.
ParentGateDialog::Hit ParentGateDialog::keyAt(engine::Vec2 point) const {
  if (isTouchHit(closeBtn_, point)) return {Key::Close, 0};
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (!isTouchHit(keys_[i], point)) continue;
    if (i == 9) return {Key::Delete, 0};
    if (i == 11) return {Key::Ok, 0};
    // The typed character comes from the caption, not from the index: i = 4 gives '5' and i = 10
    // gives '0'.
    return {Key::Digit, kKeyText[i][0]};
  }
  return {};
}

bool ParentGateDialog::open() {
  // A second call while a question is up must not replace gate_, or the question on the screen
  // would no longer be the one being judged.
  if (!engine_ || shown_) return false;
  // One reading of the clock serves the opening, the lock test and the minutes shown, so the three
  // cannot disagree.
  const double now = engine_->wallTime();
  // A stored lock that cannot be read (a damaged store) is no reason to shut a parent out for
  // good: the gate starts afresh, its questions still to be worked out.
  const std::optional<GateLock> stored =
      parseGateLock(loadSetting(engine_->settings(), parentGateLockSetting()));
  // Seeded from the screen's random sequence, which the launch time seeds: a run started with
  // the same --now draws the same questions.
  gate_ = ParentGate(random_ != nullptr ? static_cast<std::uint32_t>((*random_)()) : 0,
                     stored.value_or(GateLock{}));
  // shown_ is still false here, so say() puts the wait on its own plate and hides it after
  // kMessageSeconds. A refusal for another reason than the lock gives the sound alone.
  if (!gate_.open(now)) {
    playEffect(*engine_, kWrongSound);
    if (gate_.isLocked(now)) say(gateLockedText(gate_.lockedMinutes(now)));
    return false;
  }
  storeLock();
  makeNodes();
  typed_.clear();
  shown_ = true;
  setVisible(true);
  if (message_) {
    // The message of a refused opening may still be standing with its hiding under way.
    // setVisible() leaves message_ alone, so without this the old text would remain over the new
    // question.
    message_->stopActionByTag(kMessageHideTag);
    message_->setVisible(false);
  }
  ask();
  return true;
}

void ParentGateDialog::storeLock() {
  // An unwritable store keeps the lock of this run only; the gate still holds while it runs.
  if (!storeSetting(engine_->settings(), parentGateLockSetting(), encodeGateLock(gate_.lock())))
    std::fprintf(stderr, "parent gate: the lock was not stored\n");
}

// Has two modes. In an open dialog the text stays until it is replaced or finish() hides it; with
// the dialog closed it stands on the plate and a timed action takes both away.
void ParentGateDialog::say(const std::string& text) {
  // A locked gate can refuse the very first opening, before open() has reached its own call of
  // makeNodes().
  makeNodes();
  if (!message_) return;
  // Stops the countdown of an earlier message. Otherwise a refusal at 0 s and another at 2 s would
  // make the second text vanish at 2.5 s, half a second after it came.
  message_->stopActionByTag(kMessageHideTag);
  message_->setString(text);
  message_->setVisible(true);
  if (messagePlate_) messagePlate_->setVisible(!shown_);
  engine_->trace().record("gate-message", {{"text", text}});
  if (shown_) return;
  auto hide = engine::Sequence::create(engine::DelayTime::create(kMessageSeconds),
                                       engine::CallFunc::create([this] {
                                         setAllVisible({message_, messagePlate_}, false);
                                       }));
  hide->setTag(kMessageHideTag);
  message_->runAction(std::move(hide));
}

void ParentGateDialog::close() {
  // Returning early keeps a second call from tracing another "gate" entry for a dialog that is
  // already down.
  if (!shown_) return;
  gate_.close();
  finish(false);
}

// False leaves the key to the caller, which may then act on it for its own screen.
bool ParentGateDialog::closeOnBack(engine::KeyCode key) {
  if (key != engine::KeyCode::Back || !shown_) return false;
  close();
  return true;
}

// Shows the question the gate already holds and does not draw one itself, so it has to follow a
// successful gate_.open() or a wrong answer.
void ParentGateDialog::ask() {
  const GateQuestion& q = gate_.question();
  typed_.clear();
  showTyped();
  if (question_)
    question_->setString("请计算：" + std::to_string(q.a) + " × " + std::to_string(q.b) + " =");
  engine_->trace().record("gate-ask", {{"a", q.a}, {"b", q.b}});
}

// The state is reset and everything hidden before onPassed runs, so a callback that opens the gate
// again is not turned away by shown_.
void ParentGateDialog::finish(bool passed) {
  shown_ = false;
  typed_.clear();
  setVisible(false);
  setAllVisible({message_, messagePlate_}, false);
  engine_->trace().record("gate", {{"passed", passed}});
  if (passed && onPassed) onPassed();
}

// While hidden it returns false, so the shade's listener, which stays registered, leaves the touch
// to the screen below. While shown it claims even a touch that hits no key.
bool ParentGateDialog::onTouch(engine::Vec2 point) {
  if (!shown_) return false;
  press(keyAt(point));
  return true;
}

void ParentGateDialog::press(const Hit& hit) {
  switch (hit.key) {
    case Key::Digit:
      // The entry stops at kMaxDigits: a fifth digit gives the wrong sound and typed_ keeps its
      // four.
      if (typed_.size() >= kMaxDigits) {
        playEffect(*engine_, kWrongSound);
        return;
      }
      click();
      typed_ += hit.digit;
      showTyped();
      break;
    case Key::Delete:
      click();
      // pop_back() on an empty string is undefined, hence the test; the key still clicks.
      if (!typed_.empty()) typed_.pop_back();
      showTyped();
      break;
    case Key::Ok: {
      const double now = engine_->wallTime();
      const ParentGate::Answer answer = gate_.answer(typed_, now);
      // The lock is stored before the outcome is shown, so leaving the app right after a wrong
      // answer does not give the try back. NotAsking changed nothing worth storing.
      if (answer != ParentGate::Answer::NotAsking) storeLock();
      switch (answer) {
        case ParentGate::Answer::Passed:
          finish(true);
          break;
        case ParentGate::Answer::Wrong:
          playEffect(*engine_, kWrongSound);
          // The new question and the message come together, in the same frame.
          ask();
          say(gateWrongText(gate_.triesLeft()));
          break;
        case ParentGate::Answer::Locked:
          playEffect(*engine_, kWrongSound);
          // finish() has to come before say(): it hides the message and clears shown_, so the text
          // then appears on its plate with a time limit. The other way round it would be wiped at
          // once.
          finish(false);
          say(gateLockedText(gate_.lockedMinutes(now)));
          break;
        case ParentGate::Answer::NotAsking:
          break;
      }
      break;
    }
    case Key::Close:
      click();
      close();
      break;
    case Key::None:
      break;
  }
}

void ParentGateDialog::click() {
  if (onClick) {
    onClick();
  } else {
    playClickSound(*engine_);
  }
}

// Leaves message_ out on purpose of its callers: open() and finish() deal with that label
// themselves.
void ParentGateDialog::setVisible(bool visible) {
  // The plate backs only a message left alone on the screen, never the open dialog.
  if (messagePlate_) messagePlate_->setVisible(false);
  setAllVisible({shade_, panel_, question_, input_, digits_, closeBtn_}, visible);
  for (std::size_t i = 0; i < keys_.size(); ++i) setAllVisible({keys_[i], keyLabels_[i]}, visible);
}

void ParentGateDialog::showTyped() {
  if (digits_) digits_->setString(typed_);
}

}  // namespace wf
