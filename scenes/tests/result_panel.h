#pragma once

#include <map>
#include <string>
#include <vector>

namespace wf::engine {
class Configuration;
class Label;
class ListView;
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

class Placement;

// One wrong answer of a test.
struct WrongAnswer {
  std::string cnText;  // the word's meaning
  std::string enText;  // the word
  std::string typed;   // what was typed
};

// What a finished test shows.
struct SpellingResult {
  int questionCount = 0;
  std::vector<WrongAnswer> wrong;  // in the order they were given
};

// Font sizes of the wrong-answer rows, as the catalogue gives them (the rows draw them at
// half scale, twice as large).
struct ResultFonts {
  float cn = 0;
  float en = 0;
};

// The result over the whole layer: a dark cover, the panel (its top below the back button), the
// stars won above four rows of caption and value (questions, right, wrong, share right; captions
// from the catalogue's "totalnum", "rightnum", "wrongnum" and "rightpercent"), the title of the
// list and, when any answer was wrong, a list of meaning, word and typed answer (its letters
// coloured as the copy step colours them) that shows whole rows and scrolls through the rest,
// and below the panel the button of a round again of those words. With every answer right a
// line of praise stands in place of the list.
class ResultPanel {
 public:
  void show(engine::Node& layer, const Placement& placement, const engine::Configuration& captions,
            const SpellingResult& result, const ResultFonts& fonts);

  // The value labels by row (1 questions, 2 right, 3 wrong, 4 share); empty before show().
  const std::map<int, engine::Label*>& values() const { return values_; }
  // The wrong answers' list; null before show() or when none was wrong.
  engine::ListView* wrongList() const { return wrongList_; }
  // The round-again button; null before show() or when none was wrong.
  engine::Sprite* againButton() const { return againButton_; }
  // The stars won (0-3) and their pictures, won ones first; empty before show().
  int stars() const { return stars_; }
  const std::vector<engine::Sprite*>& starPictures() const { return starPictures_; }

 private:
  void addRow(engine::Node& layer, const Placement& placement, float y, const std::string& caption,
              const std::string& value, int row);
  void addTypedLetters(engine::Node& row, const WrongAnswer& answer, float fontSize);
  void addWrongList(engine::Node& layer, const Placement& placement,
                    const std::vector<WrongAnswer>& wrong, const ResultFonts& fonts);

  std::map<int, engine::Label*> values_;
  engine::ListView* wrongList_ = nullptr;
  engine::Sprite* againButton_ = nullptr;
  int stars_ = 0;
  std::vector<engine::Sprite*> starPictures_;
};

}  // namespace wf
