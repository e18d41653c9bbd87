/*
 * Drives EditBox inside a headless engine and checks what comes out: its text, the director's
 * focus, the delegate's calls and, in two tests, the drawn pixels. Most tests begin with
 * EditStage::startWithBox, which puts one box on the UiStage layer, and then send touches, keys
 * and text through the stage and its driver. Posted events take effect when a frame runs, so the
 * helpers run one before returning. Recorder keeps the calls in a single list, which lets a test
 * compare contents and order at once.
 */
#include "engine/ui/edit_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/utf8.h"
#include "engine/director/transition.h"
#include "engine/scene/label.h"
#include "engine/scene/scene_services.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "support/scratch_dir.h"
#include "ui_stage.h"

namespace wf::engine {
namespace {

using test::UiStage;

struct Recorder : EditBoxDelegate {
  std::vector<std::string> calls;
  void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
  void editBoxTextChanged(EditBox*, const std::string& text) override {
    calls.push_back("changed:" + text);
  }
  void editBoxReturn(EditBox*) override { calls.push_back("return"); }
};

// A 200 x 100 box scaled (1.2, 0.8) around (240, 400): on screen x 120..360, y 360..440.
struct EditStage : UiStage {
  // Stays null until startWithBox, or a test itself, adds a box to the layer.
  EditBox* box = nullptr;
  // Being a member of the derived struct, it is destroyed before the engine held by the UiStage
  // base. A box still being edited when a test ends must therefore not call it during teardown;
  // AnEngineTornDownWhileABoxHasTheFocusEndsCleanly expects that silence.
  Recorder delegate;

  // When the engine does not boot this returns false and leaves box null, so callers wrap it in
  // ASSERT_TRUE before they use the box.
  bool startWithBox() {
    if (!start()) return false;
    box = layer()->addChild(EditBox::create(layer()->findServices(), {200, 100}, "t_edit.png"));
    box->setPosition(240, 400);
    box->setScale(1.2f, 0.8f);
    box->setFontName("Arial");
    box->setFontSize(20);
    box->setFontColor(kBlack);
    box->setPlaceHolder("please input");
    box->setPlaceholderFontColor({128, 128, 128, 255});
    box->setPlaceholderFontSize(20);
    // In this mode the Return key adds a line break; in SingleLine it ends the editing.
    box->setInputMode(EditBoxInputMode::Any);
    box->setDelegate(&delegate);
    frames(1);
    return true;
  }
  // Posts the event straight to the window, so a test can choose the kind and send a TextEditing
  // composition as well as committed TextInput.
  void textEvent(InputEvent::Kind kind, const std::string& text) {
    InputEvent e;
    e.kind = kind;
    e.text = text;
    engine().window().postEvent(e);
    frames(1);
  }
};

TEST(EditBox, TellsItsDelegateInOrder) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  EXPECT_FALSE(s.driver().type("x"));  // nothing has the focus yet
  s.tap({240, 400});
  EXPECT_TRUE(s.box->isEditing());
  EXPECT_EQ(s.engine().director().getFocusedTextInput(), s.box);
  EXPECT_TRUE(s.driver().type("ab"));
  s.key(KeyCode::Backspace);
  // Return is ordinary text here: it reports "changed:a\n" and the editing goes on, so "c" lands
  // on the second line. The delegate's "return" marks the end of editing, which the tap outside
  // the box causes.
  s.key(KeyCode::Return);
  EXPECT_TRUE(s.driver().type("c"));
  s.tap({20, 20});  // elsewhere: the editing ends and the touch goes on to the screen
  EXPECT_EQ(s.delegate.calls, (std::vector<std::string>{"begin", "changed:ab", "changed:a",
                                                        "changed:a\n", "changed:a\nc", "return"}));
  EXPECT_FALSE(s.box->isEditing());
  EXPECT_EQ(s.engine().director().getFocusedTextInput(), nullptr);
  // Only the tap at (20, 20) is counted; the earlier one on the box never reached the layer's
  // listener.
  EXPECT_EQ(s.screenTouches, 1);
  EXPECT_EQ(s.box->getText(), "a\nc");
}

TEST(EditBox, MaximumLengthCountsCharactersNotBytes) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.box->setMaxLength(5);
  s.box->beginEditing();
  EXPECT_TRUE(s.driver().type("你好世界"));
  // Four characters (12 bytes) are already in, so only the first of these three fits under the
  // limit of 5.
  EXPECT_TRUE(s.driver().type("再见吧"));
  EXPECT_EQ(s.box->getText(), "你好世界再");
  EXPECT_EQ(utf8::length(s.box->getText()), 5u);
  // The full box still takes the input, so type() reports true, but its text does not change and
  // no further "changed" call is recorded.
  EXPECT_TRUE(s.driver().type("a"));
  EXPECT_EQ(s.delegate.calls,
            (std::vector<std::string>{"begin", "changed:你好世界", "changed:你好世界再"}));
  // Text set from code is cut to the limit too, and tells nobody.
  s.box->setText("一二三四五六七");
  EXPECT_EQ(s.box->getText(), "一二三四五");
  EXPECT_EQ(s.delegate.calls.size(), 3u);
}

TEST(EditBox, BackspaceRemovesOneWholeCharacter) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.box->setText("a\xC3\xA9你\xF0\x9F\x98\x80");  // a, é (2 bytes), 你 (3), an emoji (4)
  s.box->beginEditing();
  std::vector<std::string> seen;
  // Five presses for four characters: the text shrinks from 10 bytes to 6, 3, 1 and 0, and the
  // last press finds it empty and must leave it so.
  for (int i = 0; i < 5; ++i) {
    s.key(KeyCode::Backspace);
    seen.push_back(s.box->getText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a\xC3\xA9你", "a\xC3\xA9", "a", "", ""}));
  // Removing a single byte would leave a cut sequence, such as F0 9F 98 of the emoji, which is not
  // valid UTF-8.
  for (const auto& t : seen) EXPECT_TRUE(utf8::isValid(t));
}

TEST(EditBox, CompositionShowsUntilCommitted) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.box->beginEditing();
  s.textEvent(InputEvent::Kind::TextEditing, "ni");
  // The composition is held apart from the text, so getText() stays empty until the commit.
  EXPECT_EQ(s.box->getComposition(), "ni");
  EXPECT_EQ(s.box->getText(), "");
  // Backspace belongs to the IME while it composes.
  s.key(KeyCode::Backspace);
  s.textEvent(InputEvent::Kind::TextInput, "你");
  EXPECT_EQ(s.box->getComposition(), "");
  EXPECT_EQ(s.box->getText(), "你");
  // Neither the composing "ni" nor the Backspace told the delegate anything; the commit is the
  // first change it hears of.
  EXPECT_EQ(s.delegate.calls, (std::vector<std::string>{"begin", "changed:你"}));
}

TEST(EditBox, DisabledIgnoresTouchesAndGivesUpTheFocus) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.tap({240, 400});
  // Disabling in the middle of editing ends it as a tap elsewhere would, with a "return" call and
  // the focus released.
  s.box->setEnabled(false);
  EXPECT_FALSE(s.box->isEditing());
  EXPECT_EQ(s.engine().director().getFocusedTextInput(), nullptr);
  s.tap({240, 400});
  EXPECT_FALSE(s.box->isEditing());
  // The second tap lands on the same spot but passes through the disabled box to the layer; the
  // first was kept by the box and not counted.
  EXPECT_EQ(s.screenTouches, 1);
  EXPECT_FALSE(s.driver().type("x"));
  EXPECT_EQ(s.delegate.calls, (std::vector<std::string>{"begin", "return"}));
}

TEST(EditBox, SingleLineModeEndsOnReturnAndDropsLineBreaks) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.box->setInputMode(EditBoxInputMode::SingleLine);
  s.box->beginEditing();
  // The line break's two characters and the control character 0x01 are dropped, leaving "ab", and
  // the input still counts as taken.
  EXPECT_TRUE(s.driver().type("a\r\nb\x01"));
  EXPECT_EQ(s.box->getText(), "ab");
  s.key(KeyCode::Return);
  EXPECT_FALSE(s.box->isEditing());
  EXPECT_EQ(s.delegate.calls.back(), "return");
}

// Typed text keeps every well-formed character, U+FFFD included (a parent may paste one); only
// bytes that are no character at all and control characters are left out.
TEST(EditBox, AReplacementCharacterTypedArrivesAndInvalidBytesDoNot) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.box->beginEditing();
  // The literal is split because a hex escape swallows every hex digit after it: "\xBD" followed
  // directly by "b" would read as one escape. EF BF BD is U+FFFD itself; FF never occurs in UTF-8,
  // C0 AF is an overlong form, and 7F is the control character DEL.
  EXPECT_TRUE(s.driver().type("a\xEF\xBF\xBD"
                              "b\xFF\xC0\xAF"
                              "c\x7F"));
  EXPECT_EQ(s.box->getText(), "a\xEF\xBF\xBD"
                              "bc");
}

TEST(EditBox, LeavingTheSceneReleasesTheFocus) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.box->beginEditing();
  // The checks after this ask the director and the driver, not the box, since the layer no longer
  // holds it.
  s.layer()->removeChild(s.box);
  s.frames(1);
  EXPECT_EQ(s.engine().director().getFocusedTextInput(), nullptr);
  EXPECT_FALSE(s.driver().type("x"));
}

TEST(EditBox, TextTypedWhileItsSceneFadesOutIsNotTaken) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.box->beginEditing();
  // Shows that the box was taking text before the transition, so the missing "b" later can only
  // come from the fade.
  s.textEvent(InputEvent::Kind::TextInput, "a");
  auto next = Scene::create();
  next->setName("Next");
  s.engine().director().replaceScene(TransitionFade::create(1.0f, std::move(next)));
  s.frames(1);
  // One frame into a one-second fade the old scene, and the box with it, is still there; without
  // this check the test could pass for the wrong reason.
  ASSERT_TRUE(s.engine().director().isInTransition());
  s.textEvent(InputEvent::Kind::TextInput, "b");
  EXPECT_EQ(s.box->getText(), "a");
}

// Nodes reach pictures, fonts and the focus through their scene's services alone: with no
// current engine, what is made from the services has its pictures and sizes at once, and a
// tapped box takes the focus and the typed text.
TEST(EditBox, NodesWorkThroughTheirSceneWithNoCurrentEngine) {
  EditStage s;
  ASSERT_TRUE(s.start());
  // Cleared before any node is made, which is why this test calls start() and adds its own box
  // instead of using startWithBox.
  Engine::setCurrent(nullptr);
  const SceneServices* services = &s.engine().sceneServices();
  auto sprite = Sprite::create(services, "t_normal.png");
  EXPECT_EQ(sprite->getContentSize(), (Size{40, 20}));
  EXPECT_EQ(Button::create(services, "t_row.png")->getContentSize(), (Size{30, 30}));
  // Without services there is no texture, so the sprite has not fallen back on some other source
  // for its picture.
  EXPECT_EQ(Sprite::create(nullptr, "t_normal.png")->getTexture(), nullptr);
  Label* label = s.layer()->addChild(Label::createWithSystemFont("abc", "Arial", 20));
  EXPECT_GT(label->getContentSize().width, 0);
  s.box = s.layer()->addChild(EditBox::create(services, {200, 100}, "t_edit.png"));
  s.box->setPosition(240, 400);
  s.frames(1);
  s.tap({240, 400});
  EXPECT_EQ(s.engine().director().getFocusedTextInput(), s.box);
  EXPECT_TRUE(s.driver().type("hi"));
  EXPECT_EQ(s.box->getText(), "hi");
}

TEST(EditBox, AnEngineTornDownWhileABoxHasTheFocusEndsCleanly) {
  test::ScratchDir dir;
  EngineOptions options;
  options.headless = true;
  options.writablePath = dir.path();
  std::string error;
  // Built by hand rather than by UiStage, so that the test decides when the engine is destroyed
  // and can look at the recorder afterwards.
  auto engine = Engine::create(options, error);
  ASSERT_TRUE(engine) << error;
  Engine::setCurrent(engine.get());
  auto scene = Scene::create();
  auto* box = scene->addChild(EditBox::create(&engine->sceneServices(), {100, 40}, ""));
  Recorder delegate;
  box->setDelegate(&delegate);
  engine->director().runWithScene(std::move(scene));
  engine->runFrame();
  box->beginEditing();
  ASSERT_EQ(engine->director().getFocusedTextInput(), box);
  // The engine is still current while its director and scene go away.
  engine.reset();
  Engine::setCurrent(nullptr);
  // No "return" follows: tearing the engine down does not tell the delegate that the editing
  // ended.
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin"}));
}

TEST(EditBox, LongTextScrollsSoTheCaretStaysInsideTheBorder) {
  EditStage s;
  ASSERT_TRUE(s.startWithBox());
  s.tap({240, 400});
  std::string typed;
  // Each piece is 9 characters plus one digit, so 20 pieces make the 200 characters asserted
  // below, alternating between Latin words that wrap at spaces and Chinese text that has none.
  for (int i = 0; i < 20; ++i) {
    std::string piece = i % 2 ? "你好世界再见吧一二" : "word dog ";
    piece += std::to_string(i % 10);
    EXPECT_TRUE(s.driver().type(piece));
    typed += piece;
  }
  ASSERT_EQ(utf8::length(s.box->getText()), 200u);
  EXPECT_EQ(s.box->getText(), typed);

  // The caret's line has scrolled up into the box's rectangle.
  Rect caret = s.box->getCaretLineRect();
  Size size = s.box->getContentSize();
  // The rectangle is in the box's own units, 0 to 100 in height, before scaling.
  EXPECT_GT(caret.size.height, 0);
  EXPECT_GE(caret.origin.y, 0);
  EXPECT_LE(caret.origin.y + caret.size.height, size.height);

  s.frames(1);
  // No ink comes near the box's edge, where a border is drawn, and the caret's line shows. The box
  // is on screen x 120..360, y 360..440 (window y grows upwards, picture rows downwards).
  std::string shot = s.harness().writablePath() + "/long.png";
  std::string error;
  ASSERT_TRUE(s.driver().screenshot(shot, error)) << error;
  auto image = decodeImageFile(shot);
  ASSERT_TRUE(image.has_value());
  constexpr float kBorder = 4;  // box units
  // The border is scaled with the box: 4 * 1.2 = 4.8 and 4 * 0.8 = 3.2 pixels, so ink must stay
  // within x 124.8..355.2 and y 363.2..436.8.
  const float left = 120 + kBorder * 1.2f, right = 360 - kBorder * 1.2f;
  const float bottom = 360 + kBorder * 0.8f, top = 440 - kBorder * 0.8f;
  // From box units to window y: a caret line starting at 50 in the box starts at 360 + 50 * 0.8 =
  // 400 on screen.
  const float caretBottom = 360 + caret.origin.y * 0.8f;
  const float caretTop = caretBottom + caret.size.height * 0.8f;
  int outside = 0;
  int onCaretLine = 0;
  for (int row = 0; row < image->height; ++row) {
    for (int x = 0; x < image->width; ++x) {
      const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(row) * image->width + x) * 4];
      float cx = static_cast<float>(x) + 0.5f;
      // Takes the pixel's centre and flips the rows: in a picture 800 high, row 0 is at y 799.5
      // and row 799 at 0.5.
      float cy = static_cast<float>(image->height - row) - 0.5f;
      // Inside the box only the text is dark; the stage around it is not looked at.
      if (cx < 120 || cx > 360 || cy < 360 || cy > 440 || p[0] > 128) continue;
      if (cx < left || cx > right || cy < bottom || cy > top) ++outside;
      if (cy > caretBottom && cy < caretTop) ++onCaretLine;
    }
  }
  EXPECT_EQ(outside, 0);
  // The rectangle alone could be right with nothing drawn in it, so a fair number of dark pixels
  // is asked for as well.
  EXPECT_GT(onCaretLine, 20);
}

TEST(EditBox, DrawsWrappedTextAndPlaceholder) {
  // The small window just holds both boxes: scaled, they are 144 wide (x 8..152) and cover y
  // 65..105 and y 14..46, so they do not overlap.
  UiStage s({160, 120});
  ASSERT_TRUE(s.start());
  EditBox* filled =
      s.layer()->addChild(EditBox::create(s.layer()->findServices(), {120, 50}, "t_frame.png"));
  filled->setPosition(80, 85);
  filled->setScale(1.2f, 0.8f);
  filled->setFontSize(16);
  filled->setFontColor(kBlack);
  filled->setText("Hello 你好 wrapped words here");
  EditBox* empty =
      s.layer()->addChild(EditBox::create(s.layer()->findServices(), {120, 40}, "t_edit.png"));
  empty->setPosition(80, 30);
  empty->setScale(1.2f, 0.8f);
  empty->setPlaceHolder("please input");
  empty->setPlaceholderFontSize(16);
  s.frames(1);
  // The texts, sizes, colours and positions above are all part of the reference picture; changing
  // one means writing the reference again.
  s.expectScreenshot("edit_box");
}

}  // namespace
}  // namespace wf::engine
