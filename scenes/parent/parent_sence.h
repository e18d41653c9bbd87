#pragma once

#include <memory>
#include <string>

#include "app/screen.h"
#include "content/learning_record.h"

namespace wf::engine {
class DrawNode;
class Label;
class Sprite;
}  // namespace wf::engine

namespace wf {

// The parent area, behind the parent gate: one page per book with what the learning record
// holds (words seen and known, the notebook, test scores over time, minutes of use per day, the
// words most often wrong; today's lesson: words met and remembered, the streak, minutes a day,
// the child's memory factor), the lesson's two settings for every book (minutes a day, the
// retention target; a tap steps each through its choices), arrows that change the book in place,
// and a CSV export of the whole record, which answers with a message box: the folder and a
// button that opens it, or why nothing was exported. Back and the back key fade to the shelf
// with the child's book centred as it was (the back key closes the message box first): a book
// the parent browsed here does not become the child's. Its time is not the child's use.
class ParentSence : public ScreenOf<ParentSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "ParentSence", .childUse = false};
  // Written by createScene; the values at process start are those below.
  struct HandOver {
    int bookIndex = 1;
  };
  static HandOver handOver;

  static std::unique_ptr<engine::Scene> createScene(int bookIndex);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyback() override;
  // The charts and labels are drawn for one window size: a new size builds the page again.
  void onWindowResized(engine::Size size) override;

  // Shows book `bookIndex` (wrapped onto the shelf).
  void showBook(int bookIndex);
  // Writes the CSV files and shows where; false when they could not be written.
  bool exportRecord();

  // What tests look at.
  const BookProgress& getProgress() const { return progress; }
  engine::Label* getBookLabel() const { return bookLabel; }

 protected:
  bool build() override;

 private:
  void buildPage();
  void drawScoreChart(engine::Node& page, engine::DrawNode& ink);
  void drawUseChart(engine::Node& page, engine::DrawNode& ink);
  void listOftenWrong(engine::Node& page);
  void showLessonSettings();
  void stepLessonSetting(bool minutes);
  engine::Label* addText(engine::Node& parent, const std::string& text, float size, float px,
                         float py, float anchorX = 0.5f);
  void buildExportMessage();
  // Shows `exportMessage` (or hides the box when it is not shown).
  void showExportMessage();
  // While the message box shows, touches go to its buttons only.
  void touchExportMessage(engine::Vec2 p);

  // What the export's message box says; kept across a rebuild for a new window size.
  struct ExportMessage {
    bool shown = false;
    bool exported = false;
    std::string title;
    std::string body;
    std::string folder;  // the export's folder when exported
  };
  ExportMessage exportMessage;

  BookProgress progress;
  engine::Node* page = nullptr;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* prevBtn = nullptr;
  engine::Sprite* nextBtn = nullptr;
  engine::Sprite* exportBtn = nullptr;
  engine::Label* bookLabel = nullptr;
  engine::Sprite* exportShade = nullptr;
  engine::Sprite* exportPanel = nullptr;
  engine::Label* exportTitle = nullptr;
  engine::Label* exportBody = nullptr;
  engine::Sprite* exportOpenBtn = nullptr;
  engine::Sprite* exportOkBtn = nullptr;
  engine::Label* minutesLabel = nullptr;
  engine::Label* retentionLabel = nullptr;
};

}  // namespace wf
