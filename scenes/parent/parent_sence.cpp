/*
 * Shows a parent the learning record of one book, with its figures, two charts and most missed
 * words, and lets them step the lesson settings and export the record. The chosen book lives in
 * the static handOver, which carries it into a new scene and through a rebuild. build() lays out
 * what stays, and buildPage() replaces the page node whenever the book changes. Touches arrive in
 * onTouchBegan(), where an open export box comes before all the buttons. The box is drawn from
 * exportMessage by showExportMessage(), so whoever changes that state must call it afterwards.
 */
#include "scenes/parent/parent_sence.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/memory_events.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/touch_hit.h"
#include "content/book_words.h"
#include "content/content_keys.h"
#include "content/progress_charts.h"
#include "content/record_export.h"
#include "content/review_schedule.h"
#include "content/setting_keys.h"
#include "engine/engine.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "progress/export_rows.h"
#include "progress/record_store.h"
#include "scenes/loading/loading_sence.h"
#include "scenes/menu/menu_sence.h"

namespace wf {

namespace {

constexpr const char* kFont = "Arial";
constexpr engine::Color kInk{40, 48, 64, 255};
constexpr engine::Color kGrid{190, 198, 214, 255};
constexpr engine::Color kScoreLine{232, 96, 64, 255};
constexpr engine::Color kBarFill{72, 160, 224, 255};
constexpr const char* kExportFolder = "export";
// The export's message box, over everything on the page.
constexpr int kMessageZ = 10;
// Height of both buttons of the box, shared because showExportMessage() moves the closing button
// sideways along it.
constexpr float kMessageButtonY = 40;

// The charts' frames, percent of the window: left, bottom, right, top.
constexpr float kScoreFrame[4] = {14, 55, 92, 63.5f};
// Today's lesson: its figures, then the two settings a tap steps through.
constexpr float kLessonRowY = 76;
constexpr float kSettingsRowY = 71.5f;
// The steps a tap goes through, in this order; nextChoice() goes back to the first after the last.
constexpr int kMinutesChoices[] = {5, 10, 15, 20};
constexpr int kRetentionChoices[] = {85, 90, 95};

// Gives the choice after the current one, in a circle: with 5, 10, 15, 20 a 15 becomes 20 and a 20
// becomes 5. A value that is not in the list, such as 12, starts over at the first.
template <std::size_t N>
int nextChoice(const int (&choices)[N], int now) {
  for (std::size_t i = 0; i < N; ++i)
    if (choices[i] == now) return choices[(i + 1) % N];
  return choices[0];
}

std::string decimals(double v, int places) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}
constexpr float kUseFrame[4] = {14, 30, 92, 44};

// The size is the difference of two corners, so a frame must name its lower left before its upper
// right, or width and height turn negative.
engine::Rect frameRect(const Placement& at, const float (&f)[4]) {
  const engine::Vec2 lo = at.at(f[0], f[1]);
  const engine::Vec2 hi = at.at(f[2], f[3]);
  return {lo, {hi.x - lo.x, hi.y - lo.y}};
}

// Books count from 1 and wrap at both ends. With 6 books, 7 gives 6 % 6 + 1 = 1, and 0 gives (-1 +
// 6) % 6 + 1 = 6; the added count is needed because % keeps the minus sign in C++. A count below 1
// would divide by zero, so it gives book 1.
int wrapBook(int book, int count) {
  if (count < 1) return 1;
  return ((book - 1) % count + count) % count + 1;
}

// Rounds to a whole number, 12.6 to "13". The score chart uses it for its percentages too.
std::string minutesText(double minutes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", minutes);
  return buf;
}

// A grid line across the chart's frame at height y, its value to the left of the frame.
void addGridLine(engine::Node& page, engine::DrawNode& ink, const Placement& at,
                 const engine::Rect& frame, float y, const std::string& value) {
  ink.drawLine({frame.minX(), y}, {frame.maxX(), y}, kGrid, at.scaleY(1.5f));
  auto label = engine::Label::createWithSystemFont(value, kFont, 22);
  label->setTextColor(kInk);
  // Anchored at its right middle, the value ends just short of the frame however many digits it
  // has.
  label->setAnchorPoint({1, 0.5f});
  label->setScale(at.scaleX(0.5f), at.scaleY(0.5f));
  label->setPosition({frame.minX() - at.offsetX(4), y});
  page.addChild(std::move(label), 1);
}

}  // namespace

// One copy for all instances, so the chosen book outlasts the scene that set it.
ParentSence::HandOver ParentSence::handOver;

// makeScene() takes no book, so the index has to be in handOver before the scene is built. It may
// be out of range, as build() wraps it.
std::unique_ptr<engine::Scene> ParentSence::createScene(int bookIndex) {
  handOver.bookIndex = bookIndex;
  return makeScene();
}

// Runs at the start and again after each resize, so it must not count on any earlier node. The
// book label and the export box come before buildPage() and showExportMessage(), which write into
// them.
bool ParentSence::build() {
  const Placement at = placement();
  handOver.bookIndex = wrapBook(handOver.bookIndex, LoadingSence::objNum);
  addPicture(*this, at, "parent_bg.png", 50, 50, 1, -1);
  backBtn = addPicture(*this, at, "btn_back.png", 10, 6, 0.65f);
  exportBtn = addPicture(*this, at, "parent_btn_export.png", 85, 6, 0.5f);
  prevBtn = addPicture(*this, at, "parent_btn_prev.png", 10, 92, 0.6f);
  nextBtn = addPicture(*this, at, "parent_btn_next.png", 90, 92, 0.6f);
  bookLabel = addText(*this, "", 34, 50, 92);
  // A store that cannot be written keeps nothing of this run: the parent is told so at once.
  if (!settings().isPersistent()) {
    engine::Label* unwritable = addText(*this, "学习记录现在存不进去", 22, 50, 6);
    unwritable->setTextColor(engine::Color{200, 30, 30, 255});
    unwritable->setName("record-unwritable");
  }
  buildExportMessage();
  buildPage();
  // After a resize exportMessage still holds its state, so a box that was open comes back with its
  // text and buttons.
  showExportMessage();
  return true;
}

void ParentSence::onWindowResized(engine::Size size) {
  winSize = size;
  setContentSize(size);
  removeAllChildren();
  // These three pointers are tested for null to see whether their nodes exist. Left set,
  // buildPage() would remove a page that is gone and showLessonSettings() would write to dead
  // labels. The pointers build() assigns afresh need no such reset.
  page = nullptr;
  minutesLabel = nullptr;
  retentionLabel = nullptr;
  build();
}

// Makes the box's nodes hidden and without text; showExportMessage() alone fills and shows them.
void ParentSence::buildExportMessage() {
  const Placement at = placement();
  exportShade = addHiddenPicture(*this, at, "blackbg.png", 50, 50, 1, 1, kMessageZ);
  exportPanel = addHiddenPicture(*this, at, "parent_export_bg.png", 50, 50, 1, 1, kMessageZ);
  exportOpenBtn = addHiddenPicture(*this, at, "parent_export_open.png", 30, kMessageButtonY, 0.55f,
                                   0.55f, kMessageZ);
  exportOkBtn = addHiddenPicture(*this, at, "parent_export_ok.png", 70, kMessageButtonY, 0.55f,
                                 0.55f, kMessageZ);
  auto title = engine::Label::createWithSystemFont("", kFont, 34);
  title->setTextColor(kInk);
  at.place(title.get(), 50, 62.5f, 0.5f);
  title->setVisible(false);
  exportTitle = addChild(std::move(title), kMessageZ);
  // Wide enough for a long folder path, which wraps inside the box.
  auto body = engine::Label::createWithSystemFont(
      "", kFont, 26, {740, 170}, engine::TextHAlign::Center, engine::TextVAlign::Center);
  body->setTextColor(kInk);
  at.place(body.get(), 50, 52, 0.5f);
  body->setVisible(false);
  exportBody = addChild(std::move(body), kMessageZ);
}

void ParentSence::showExportMessage() {
  const ExportMessage& m = exportMessage;
  setAllVisible({exportShade, exportPanel, exportTitle, exportBody, exportOkBtn}, m.shown);
  // Only a successful export has a folder to open, so after a failure this button stays hidden.
  exportOpenBtn->setVisible(m.shown && m.exported);
  // Alone, the button that closes the box stands in its middle.
  exportOkBtn->setPosition(placement().at(m.exported ? 70 : 50, kMessageButtonY));
  exportTitle->setString(m.title);
  exportBody->setString(m.body);
}

void ParentSence::touchExportMessage(engine::Vec2 p) {
  // After a failed export the hidden button keeps its place in the box, so its visibility is asked
  // as well. Opening the folder leaves the box up, and a touch beside both buttons does nothing.
  if (exportOpenBtn->isVisible() && isTouchHit(exportOpenBtn, p)) {
    playClickSound();
    if (!engine().urlOpener().open(folderFileUrl(exportMessage.folder)))
      std::fprintf(stderr, "parent area: the export folder could not be opened\n");
  } else if (isTouchHit(exportOkBtn, p)) {
    playClickSound();
    exportMessage.shown = false;
    showExportMessage();
  }
}

// anchorX says which part of the text stands at px: 0 its left edge, 1 its right edge. It is set
// after place(), and a caller that needs another vertical anchor changes it on the returned label.
engine::Label* ParentSence::addText(engine::Node& parent, const std::string& text, float size,
                                    float px, float py, float anchorX) {
  auto label = engine::Label::createWithSystemFont(text, kFont, size);
  label->setTextColor(kInk);
  placement().place(label.get(), px, py, 0.5f);
  label->setAnchorPoint({anchorX, 0.5f});
  return parent.addChild(std::move(label), 1);
}

void ParentSence::showBook(int bookIndex) {
  // Callers may pass an index one step outside the range: going back from book 1 passes 0, which
  // wraps to the last book.
  handOver.bookIndex = wrapBook(bookIndex, LoadingSence::objNum);
  buildPage();
}

void ParentSence::buildPage() {
  // The old page goes with all its labels and charts, so nothing of the previous book is left. The
  // book label and the setting labels hang on the scene itself and survive this.
  if (page != nullptr) removeChild(page);
  page = addChild(engine::Node::create());
  bookLabel->setString(getBookName(handOver.bookIndex));

  std::string error;
  const auto now = static_cast<std::int64_t>(engine().wallTime());
  progress = readBookProgress(
      settings(), handOver.bookIndex,
      bookWordKeys(configuration->getMap(kWordDictionaryKey), handOver.bookIndex), now, error);
  // A read error goes to stderr only; the page is still drawn with whatever figures the reading
  // returned.
  if (!error.empty()) std::fprintf(stderr, "parent area: learning record: %s\n", error.c_str());

  addText(*page, "见过的单词 " + std::to_string(progress.wordsSeen), 30, 8, 85, 0);
  addText(*page, "认识的单词 " + std::to_string(progress.wordsKnown), 30, 54, 85, 0);
  addText(*page, "错题本 " + std::to_string(progress.inNotebook), 30, 8, 80.5f, 0);
  addText(*page, "今天要复习 " + std::to_string(progress.dueNow), 30, 54, 80.5f, 0);

  const LessonFigures lesson = lessonFigures(engine(), handOver.bookIndex);
  addText(*page,
          "今日学习：学过 " + std::to_string(lesson.introduced) + " 词，记得 " +
              std::to_string(lesson.known) + " 词，连续 " + std::to_string(lesson.streak) +
              " 天，每天 " + decimals(lesson.minutesPerDay, 1) + " 分钟，记忆系数 " +
              decimals(lesson.factor, 2),
          22, 8, kLessonRowY, 0);
  showLessonSettings();

  // Both charts draw their lines and bars into this one node, while their texts are separate
  // labels on the page.
  engine::DrawNode* ink = page->addChild(engine::DrawNode::create());
  drawScoreChart(*page, *ink);
  drawUseChart(*page, *ink);
  listOftenWrong(*page);
}

// Draws the scale first, so a book without tests still shows an empty chart with its note.
// points[i] and progress.scores[i] must belong to the same round, as the labels read the score by
// the index of the point.
void ParentSence::drawScoreChart(engine::Node& p, engine::DrawNode& ink) {
  const Placement at = placement();
  const engine::Rect frame = frameRect(at, kScoreFrame);
  addText(p, "测试成绩（最近" + std::to_string(kChartedRounds) + "次）", 28, 8,
          kScoreFrame[3] + 3.5f, 0);
  for (int pct : {0, 50, 100}) {
    // Maps a percentage to a height in the frame, 0 at its bottom and 100 at its top. As the frame
    // runs from 55 to 63.5 percent of the window, the 50 % line lies at 59.25.
    const float y = frame.minY() + frame.size.height * static_cast<float>(pct) / 100;
    addGridLine(p, ink, at, frame, y, std::to_string(pct) + "%");
  }
  const std::vector<engine::Vec2> points = scoreChartPoints(progress.scores, frame);
  // Returning here also protects the dates further down, which call front() and back() on the
  // scores.
  if (points.empty()) {
    addText(p, "还没有测试", 26, 53, (kScoreFrame[1] + kScoreFrame[3]) / 2);
    return;
  }
  // A single round has nothing to join and is shown by its mark alone.
  if (points.size() > 1) ink.drawPoly(points, false, kScoreLine, at.scaleY(3));
  // A few rounds get a dot and their score each; a long run gets small square marks (two
  // triangles, not a fan of them) and only the latest score, so a long record draws no more.
  const bool labelEach = points.size() <= 8;
  const float mark = at.scaleY(3);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (labelEach)
      ink.drawDot(points[i], at.scaleY(5), kScoreLine);
    else
      ink.drawSolidRect({points[i].x - mark, points[i].y - mark},
                        {points[i].x + mark, points[i].y + mark}, kScoreLine);
    // With 9 rounds the first eight stop here and only the last gets its score; with 8 rounds none
    // of them stops.
    if (!labelEach && i + 1 != points.size()) continue;
    auto label =
        engine::Label::createWithSystemFont(minutesText(progress.scores[i].score) + "%", kFont, 22);
    label->setTextColor(kScoreLine);
    label->setScale(at.scaleX(0.5f), at.scaleY(0.5f));
    label->setPosition({points[i].x, points[i].y + at.offsetY(12)});
    p.addChild(std::move(label), 1);
  }
  // The dates of the first and the last round under the chart.
  const auto first = static_cast<WallSeconds>(progress.scores.front().ended);
  const auto last = static_cast<WallSeconds>(progress.scores.back().ended);
  addText(p, monthDayText(first), 22, kScoreFrame[0], kScoreFrame[1] - 2.2f, 0);
  // One round, or several on one local day, would print the same date twice, so the right one is
  // left out then.
  if (localDayStart(first, 0) != localDayStart(last, 0))
    addText(p, monthDayText(last), 22, kScoreFrame[2], kScoreFrame[1] - 2.2f, 1);
}

void ParentSence::drawUseChart(engine::Node& p, engine::DrawNode& ink) {
  const Placement at = placement();
  const engine::Rect frame = frameRect(at, kUseFrame);
  addText(p, "每天使用（分钟，最近" + std::to_string(kChartedDays) + "天）", 28, 8, 48.5f, 0);
  // Taken as the start of the local day, so the days charted do not depend on the hour at which
  // the page is opened.
  const auto today = localDayStart(static_cast<WallSeconds>(engine().wallTime()), 0);
  const std::vector<DayBar> bars = dayBars(progress.days, today, kChartedDays, frame);
  // A scale at the side instead of a number on every bar: the page costs the same to draw
  // whether a child used the app on one day or on all of them.
  const double top = dayChartTop(bars);
  // Two lines only, zero at the bottom and the chart's top value at the upper edge. The first
  // element spells out std::pair so that the list's type can be deduced, and 0.0 makes the minutes
  // a double to match top.
  for (const auto& [minutes, y] : {std::pair{0.0, frame.minY()}, {top, frame.maxY()}}) {
    addGridLine(p, ink, at, frame, y, minutesText(minutes));
  }
  // A bar without height is skipped, yet the dates below still come from the first and last bar,
  // whether used or not.
  for (const DayBar& b : bars)
    if (b.rect.size.height > 0)
      ink.drawSolidRect(b.rect.origin, {b.rect.maxX(), b.rect.maxY()}, kBarFill);
  if (!bars.empty()) {
    addText(p, monthDayText(bars.front().day), 22, kUseFrame[0], kUseFrame[1] - 2.2f, 0);
    addText(p, monthDayText(bars.back().day), 22, kUseFrame[2], kUseFrame[1] - 2.2f, 1);
  }
}

// Joins the words into at most two multi-line labels, so the page gains two nodes here instead of
// one for every word.
void ParentSence::listOftenWrong(engine::Node& p) {
  addText(p, "最常写错的单词", 28, 8, 24.5f, 0);
  if (progress.oftenWrong.empty()) {
    addText(p, "没有写错的单词", 24, 8, 21, 0);
    return;
  }
  // Two columns of five lines, one label each.
  std::string columns[2];
  for (std::size_t i = 0; i < progress.oftenWrong.size(); ++i) {
    const OftenWrong& w = progress.oftenWrong[i];
    // Entries 0 to 4 fill the left column and entry 5 opens the right one.
    std::string& column = columns[i < 5 ? 0 : 1];
    // The break goes before every line but the first, so a column does not end in an empty line.
    if (!column.empty()) column += '\n';
    column += w.word.word + " ×" + std::to_string(w.wrong);
    if (!w.typical.empty()) column += "（" + w.typical + "）";
  }
  for (int c = 0; c < 2; ++c) {
    if (columns[c].empty()) continue;
    engine::Label* label = addText(p, columns[c], 22, c == 0 ? 8.0f : 54.0f, 22, 0);
    // Replaces the middle anchor from addText(), so the text hangs down from 22 percent whatever
    // its length. Centred there, a full column would climb into its heading at 24.5.
    label->setAnchorPoint({0, 1});
    label->setName("often-wrong");
  }
}

// Collects all files in memory and only then writes them, and puts the outcome in the message box
// either way. Returns true once the files are written.
bool ParentSence::exportRecord() {
  std::string error;
  std::vector<ExportFile> files;
  std::string folder = engine().fileUtils().writablePath();
  // Both "/data" and "/data/" become "/data/export"; back() must not be called on an empty path,
  // hence the first test.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += kExportFolder;
  // Clears the result of an earlier export; otherwise its exported flag and folder would keep the
  // open button showing after a failure.
  exportMessage = {};
  exportMessage.shown = true;
  const bool built = buildRecordExport(settings(), files, error);
  // Writing is not tried when the build failed, so the folder stays as it was. built is kept apart
  // from ok because it picks which of the two failure texts is shown.
  const bool ok = built && writeRecordExport(files, folder, error);
  if (!ok) {
    std::fprintf(stderr, "parent area: export failed: %s\n", error.c_str());
    exportMessage.title = "没有导出";
    // A record that cannot be read or written would export empty or partial files: the last
    // export is worth more to the parent than those.
    exportMessage.body = built ? "导出的文件写不进去（" + error + "）。\n上次导出的文件没有改动。"
                               : "学习记录现在不能读写，没有导出。\n上次导出的文件没有改动。";
    showExportMessage();
    return false;
  }
  exportMessage.exported = true;
  exportMessage.title = "学习记录已导出";
  exportMessage.folder = folder + "/";
  exportMessage.body = "四个表格文件在：\n" + folder + "/";
  showExportMessage();
  int rows = 0;
  // The trace gets the total over all files, not a figure per file.
  for (const ExportFile& f : files) rows += f.rows;
  engine().trace().record("export", {{"folder", folder}, {"rows", rows}});
  return true;
}

void ParentSence::showLessonSettings() {
  // The labels are made on the first call after a build and only get new text later, so changing
  // the book or a setting adds no nodes.
  if (!minutesLabel) {
    minutesLabel = addText(*this, "", 26, 8, kSettingsRowY, 0);
    retentionLabel = addText(*this, "", 26, 54, kSettingsRowY, 0);
  }
  minutesLabel->setString("每天学习 " + std::to_string(lessonMinutes(engine())) + " 分钟");
  retentionLabel->setString("记住目标 " + std::to_string(lessonRetentionPercent(engine())) + "%");
}

// Steps from the value in force, for example 15 to 20 minutes or 90 to 95 percent. The labels are
// then read back through the same functions as before instead of showing the value just chosen.
// The lesson figures on the page stay as drawn until buildPage() runs again.
void ParentSence::stepLessonSetting(bool minutes) {
  const bool stored =
      minutes ? storeSetting(settings(), lessonMinutesSetting(),
                             nextChoice(kMinutesChoices, lessonMinutes(engine())))
              : storeSetting(settings(), lessonRetentionPercentSetting(),
                             nextChoice(kRetentionChoices, lessonRetentionPercent(engine())));
  if (!stored) std::fprintf(stderr, "parent area: the lesson setting was not stored\n");
  showLessonSettings();
}

bool ParentSence::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 p = touch->getLocation();
  // An open box gets every touch, so nothing behind it can be pressed. Below that the first hit
  // wins, and the touch is claimed even if it hits nothing.
  if (exportMessage.shown) {
    touchExportMessage(p);
  } else if (isTouchHit(backBtn, p)) {
    keyback();
  } else if (isTouchHit(minutesLabel, p)) {
    playClickSound();
    stepLessonSetting(true);
  } else if (isTouchHit(retentionLabel, p)) {
    playClickSound();
    stepLessonSetting(false);
  } else if (isTouchHit(exportBtn, p)) {
    playClickSound();
    exportRecord();
  } else if (isTouchHit(prevBtn, p)) {
    playClickSound();
    showBook(handOver.bookIndex - 1);
  } else if (isTouchHit(nextBtn, p)) {
    playClickSound();
    showBook(handOver.bookIndex + 1);
  }
  return true;
}

// Back is taken in two steps: the first press closes an open export box, the next leaves the page.
void ParentSence::keyback() {
  if (exportMessage.shown) {
    exportMessage.shown = false;
    showExportMessage();
    return;
  }
  // The menu reopens at its own book, not at the one last looked at here.
  backTo(MenuSence::createScene(MenuSence::handOver.bookIndex));
}

}  // namespace wf
