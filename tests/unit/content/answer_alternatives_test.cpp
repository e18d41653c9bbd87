#include "content/answer_alternatives.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/content_keys.h"
#include "content/word_dictionary.h"
#include "engine/storage/plist.h"

namespace wf {
namespace {

using Parts = std::vector<std::string>;

// The "dict" word dictionary of the catalogue the build generated (empty, with a test failure,
// when it cannot be read).
engine::ValueMap shippedWordDictionary() {
  const std::string path = std::string(WF_TEST_BINARY_DIR) + "/resources/strings.plist";
  const engine::ValueMap root = engine::readPlistMap(path);
  auto data = root.find("data");
  if (data == root.end() || data->second.type() != engine::Value::Type::Map) {
    ADD_FAILURE() << path << ": no catalogue \"data\"";
    return {};
  }
  auto dict = data->second.asValueMap().find(kWordDictionaryKey);
  if (dict == data->second.asValueMap().end() || dict->second.type() != engine::Value::Type::Map) {
    ADD_FAILURE() << path << ": no word dictionary";
    return {};
  }
  return dict->second.asValueMap();
}

TEST(AnswerAlternatives, MeaningPartsDropNotesAndBlanks) {
  const std::pair<const char*, Parts> cases[] = {
      {"再见", {"再见"}},
      {"父亲；爸爸", {"父亲", "爸爸"}},
      {"父亲;爸爸", {"父亲", "爸爸"}},
      {"有；吃（have的过去式）", {"有", "吃"}},
      {"吃(eat的过去式)", {"吃"}},
      {"堂（表）兄弟姐妹", {"堂兄弟姐妹"}},
      {"（注）", {}},
      {"", {}},
      {"；;　; ", {}},
      {" 早上 ；　好　", {"早上", "好"}},
      {"甲（乙（丙）丁）戊", {"甲戊"}},
      // A bracket that holds no note is text, not the start of a note to the end.
      {"甲（乙", {"甲（乙"}},
      {"甲）乙", {"甲）乙"}},
      {"甲（乙；丙）；丁", {"甲", "丁"}},
      {"苹果；苹果", {"苹果"}},
  };
  for (const auto& [meaning, parts] : cases) EXPECT_EQ(meaningParts(meaning), parts) << meaning;
}

TEST(AnswerAlternatives, MeaningsShareOnePart) {
  EXPECT_TRUE(meaningsShare("爸爸", "父亲；爸爸"));
  EXPECT_TRUE(meaningsShare("有；吃（have的过去式）", "吃（eat的过去式）"));
  EXPECT_FALSE(meaningsShare("父亲", "爸爸"));
  EXPECT_FALSE(meaningsShare("爸", "爸爸"));
  EXPECT_FALSE(meaningsShare("（注）", "（注）"));
  EXPECT_FALSE(meaningsShare("", ""));
}

class ShippedCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dict_ = new engine::ValueMap(shippedWordDictionary()); }
  static void TearDownTestSuite() {
    delete dict_;
    dict_ = nullptr;
  }

  // The word of the book whose English text is `en`, found in the catalogue itself.
  static WordInfo word(int book, const std::string& en) {
    for (const WordInfo& w : gatherBookWords(*dict_, book))
      if (w.enText == en) return w;
    ADD_FAILURE() << "no \"" << en << "\" in book " << book;
    return WordInfo(book, 0, 0, "", "");
  }

  // One answer typed to a word asked with a prompt, and whether it is right.
  struct Case {
    int book;
    const char* asked;
    PromptKind prompt;
    const char* typed;
    bool right;
  };
  template <std::size_t N>
  static void expectJudged(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      const BookAnswers answers(*dict_, c.book);
      EXPECT_EQ(answers.accepts(word(c.book, c.asked), c.prompt, c.typed), c.right)
          << "book " << c.book << " \"" << c.asked << "\" typed \"" << c.typed << "\" prompt "
          << static_cast<int>(c.prompt);
    }
  }
  static engine::ValueMap* dict_;
};

engine::ValueMap* ShippedCatalogue::dict_ = nullptr;

TEST_F(ShippedCatalogue, SameMeaningAndSameSoundAnswersAreRight) {
  const PromptKind meaning = PromptKind::Meaning;
  const PromptKind recording = PromptKind::Recording;
  const Case cases[] = {
      {1, "goodbye", meaning, "bye", true},
      {1, "bye", meaning, "goodbye", true},
      {1, "goodbye", meaning, " BYE ", true},
      {1, "goodbye", meaning, "goodbye", true},
      {1, "goodbye", meaning, "hello", false},
      {1, "goodbye", meaning, "by", false},
      // 你好 is one of the meanings of "hi" (嗨；你好) and the whole meaning of "hello".
      {1, "hello", meaning, "hi", true},
      {1, "hi", meaning, "hello", true},
      // 爸爸 is the whole meaning of "dad" and one meaning of "father".
      {2, "dad", meaning, "father", true},
      {2, "father", meaning, "dad", true},
      {2, "dad", meaning, "Father", true},
      {2, "dad", meaning, "mum", false},
      {2, "mother", meaning, "mum", true},
      // Same meaning is not same sound: the recording of "goodbye" does not say "bye".
      {1, "goodbye", recording, "bye", false},
      {2, "dad", recording, "father", false},
      {7, "sun", recording, "son", true},
      {7, "son", recording, "sun", true},
      {7, "sun", recording, " Son", true},
      {7, "sun", meaning, "son", false},
      {7, "sun", recording, "sone", false},
      // Notes are not meanings: 吃 is shared once they are removed.
      {8, "had", meaning, "ate", true},
      {8, "went", meaning, "ate", false},
      // A word of another book is no answer, even with the same meaning.
      {2, "dad", meaning, "bye", false},
      {1, "goodbye", meaning, "", false},
  };
  expectJudged(cases);
}

// What else is right follows what the prompt gave: a meaning alone admits the book's words of
// that meaning, a sound alone the spellings of that sound (from the reviewed homophone table,
// series words or not), both together only the word. Capitals fold as for the word itself.
TEST_F(ShippedCatalogue, ThePromptDecidesWhichOtherAnswersAreRight) {
  const PromptKind meaning = PromptKind::Meaning;
  const PromptKind recording = PromptKind::Recording;
  const PromptKind both = PromptKind::MeaningAndRecording;
  const Case cases[] = {
      // Same sound, not a series word: right when only the sound was given.
      {1, "bye", recording, "by", true},
      {1, "bye", recording, "buy", true},
      {1, "bye", recording, " BUY", true},
      {1, "bye", meaning, "by", false},
      {1, "bye", both, "by", false},
      // Same meaning, other sound: right only when no recording was played.
      {1, "goodbye", meaning, "bye", true},
      {1, "goodbye", recording, "bye", false},
      {1, "goodbye", both, "bye", false},
      {1, "bye", both, "goodbye", false},
      {1, "hello", both, "hi", false},
      // The word itself, whatever the prompt; a capital it needs may be typed in lower case.
      {1, "bye", both, "bye", true},
      {1, "Mr", meaning, "mr", true},
      {1, "Mr", recording, "mr", true},
      {1, "Mr", both, "mr", true},
      {1, "Mr", recording, "mister", true},
      {1, "Mr", meaning, "mister", false},
      // A homophone that needs a capital ("I") is accepted without it.
      {1, "eye", recording, "I", true},
      {1, "eye", recording, "i", true},
      {1, "eye", recording, "aye", true},
      {1, "eye", both, "i", false},
      // An American merger is no same sound.
      {7, "aunt", recording, "ant", false},
      {6, "whose", recording, "who's", true},
      {6, "whose", recording, "whos", false},
      // Series twins of one sound stay right by sound, not when the meaning is shown too.
      {7, "sun", recording, "son", true},
      {7, "sun", both, "son", false},
      // A same-sound spelling of another word is no answer to this one.
      {1, "bye", recording, "high", false},
      {1, "bye", recording, "", false},
  };
  expectJudged(cases);
}

TEST_F(ShippedCatalogue, OnlySunAndSonSoundAlike) {
  // Every pair of same-sound words in the series, found through the answer check.
  std::set<std::pair<std::string, std::string>> pairs;
  for (int book = 1; book <= 8; ++book) {
    const BookAnswers answers(*dict_, book);
    const std::list<WordInfo> words = gatherBookWords(*dict_, book);
    ASSERT_EQ(answers.size(), words.size());
    for (const WordInfo& asked : words)
      for (const WordInfo& other : words)
        if (other.enText != asked.enText &&
            answers.accepts(asked, PromptKind::Recording, other.enText))
          pairs.emplace(asked.enText, other.enText);
  }
  const std::set<std::pair<std::string, std::string>> expected = {{"son", "sun"}, {"sun", "son"}};
  EXPECT_EQ(pairs, expected);
}

TEST(AnswerAlternatives, HomophoneSpellingsAndTestPrompts) {
  const std::pair<const char*, Parts> cases[] = {
      {"by;buy", {"by", "buy"}},
      {" by ; ;buy;", {"by", "buy"}},
      {"you're", {"you're"}},
      {"", {}},
      {";", {}},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(homophoneSpellings(text), parts) << text;
  EXPECT_EQ(promptOfTestType(1, 3), PromptKind::Meaning);
  EXPECT_EQ(promptOfTestType(2, 3), PromptKind::Recording);
  EXPECT_EQ(promptOfTestType(3, 3), PromptKind::MeaningAndRecording);
}

TEST(AnswerAlternatives, MissingTranscriptionsNeverSoundAlike) {
  engine::ValueMap dict;
  dict[unitNumKey(1)] = engine::Value(1);
  dict[wordNumKey(1, 1)] = engine::Value(2);
  dict[wordEnKey(1, 1, 1)] = engine::Value("cat");
  dict[wordEnKey(1, 1, 2)] = engine::Value("dog");
  dict[wordCnKey(1, 1, 1)] = engine::Value("猫");
  dict[wordCnKey(1, 1, 2)] = engine::Value("狗");
  const BookAnswers answers(dict, 1);
  EXPECT_FALSE(answers.accepts(wordAt(dict, 1, 1, 1), PromptKind::Recording, "dog"));
  EXPECT_TRUE(answers.accepts(wordAt(dict, 1, 1, 1), PromptKind::Recording, "cat"));
  // A question that is no word of the book is still checked against its own spelling.
  EXPECT_TRUE(answers.accepts(WordInfo(1, 9, 9, "猫", "kitten"), PromptKind::Meaning, "kitten"));
  EXPECT_TRUE(answers.accepts(WordInfo(1, 9, 9, "猫", "kitten"), PromptKind::Meaning, "cat"));
  EXPECT_FALSE(answers.accepts(WordInfo(1, 9, 9, "猫", "kitten"), PromptKind::Recording, "cat"));
}

}  // namespace
}  // namespace wf
