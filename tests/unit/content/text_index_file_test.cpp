#include "content/text_index_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace wf {
namespace {

using engine::Value;
using engine::ValueMap;
using Places = std::vector<TextPlace>;

// Pages 1 to 6; pages 3 and 4 are word pages. Page 5 claims two regions, so its third text is
// not a region of the page.
ValueMap packageDict() {
  return {{"page_start_no", Value(1)},
          {"page_num", Value(6)},
          {"page_word_start_no", Value(3)},
          {"page_word_end_no", Value(4)},
          {"page_1_num", Value(2)},
          {"page_1_1_en", Value("Good morning, Miss White.")},
          {"page_1_2_en", Value("I like ice cream. Ice-cream is cold.")},
          {"page_2_num", Value(1)},
          {"page_2_1_en", Value("Good night! It's late.")},
          {"page_3_num", Value(1)},
          {"page_3_1_en", Value("morning")},
          {"page_5_num", Value(2)},
          {"page_5_1_en", Value("MORNING, mornings")},
          {"page_5_2_en", Value("")},
          {"page_5_3_en", Value("good morning")}};
}

TEST(WordTextIndex, EachWordOfTheBookGetsItsPlacesOutsideTheWordPages) {
  struct Case {
    const char* word;
    Places places;
  };
  const Case cases[] = {
      {"morning", {{1, 1}, {5, 1}}},  // not the word page 3, not page 5's region 3
      {"Good", {{1, 1}, {2, 1}}},
      {"good morning", {{1, 1}}},
      {"ice cream", {{1, 2}}},  // the phrase, not the hyphenated word
      {"ice-cream", {{1, 2}}},
      {"it's", {{2, 1}}},
      {"mornings", {{5, 1}}},
      {"night", {{2, 1}}},
      {"apple", {}},
      {"", {}},
  };
  std::vector<std::string> words;
  for (const Case& c : cases) words.push_back(c.word);
  const WordTextIndex index = buildWordTextIndex(words, packageDict());
  for (const Case& c : cases) EXPECT_EQ(index.find(c.word), c.places) << c.word;
  // Found again under another spelling of the same key; words found nowhere are not stored.
  EXPECT_EQ(index.find("  GOOD   Morning "), (Places{{1, 1}}));
  EXPECT_EQ(index.places.count("apple"), 0u);
  EXPECT_EQ(index.places.size(), 8u);
}

TEST(WordTextIndex, TheStoredFormReadsBackAsWritten) {
  const WordTextIndex index =
      buildWordTextIndex({"morning", "good morning", "ice cream", "it's"}, packageDict());
  const std::string bytes = formatWordTextIndex(index);
  EXPECT_EQ(bytes,
            "wordfinch text index 1\ngood morning\t1:1\nice cream\t1:2\nit's\t2:1\n"
            "morning\t1:1 5:1\n");
  EXPECT_EQ(parseWordTextIndex(bytes), index);
  EXPECT_EQ(parseWordTextIndex("wordfinch text index 1\n"), WordTextIndex{});
}

TEST(WordTextIndex, AnythingButOurOwnFormIsRefused) {
  const char* cases[] = {
      "",
      "wordfinch text index 2\nmorning\t1:1\n",                // another version
      "wordfinch text index 1\nmorning\t1:1",                  // cut short
      "wordfinch text index 1\nmorning 1:1\n",                 // no tab
      "wordfinch text index 1\n\t1:1\n",                       // no key
      "wordfinch text index 1\nMorning\t1:1\n",                // a key we never write
      "wordfinch text index 1\nmorning\t\n",                   // no place
      "wordfinch text index 1\nmorning\t1:1 \n",               // an empty place
      "wordfinch text index 1\nmorning\t1-1\n",                // no colon
      "wordfinch text index 1\nmorning\t0:1\n",                // no page 0
      "wordfinch text index 1\nmorning\t1:x\n",                // not a number
      "wordfinch text index 1\nmorning\t99999999999:1\n",      // out of range
      "wordfinch text index 1\nmorning\t5:1 1:1\n",            // out of order
      "wordfinch text index 1\nmorning\t1:1 1:1\n",            // twice
      "wordfinch text index 1\nmorning\t1:1\nmorning\t2:1\n",  // a key twice
  };
  for (const char* bytes : cases) EXPECT_FALSE(parseWordTextIndex(bytes).has_value()) << bytes;
}

TEST(WordTextIndex, WrittenWholeThroughARenameAndCheckedAgainstThePackage) {
  test::ScratchDir dir;
  const std::string dictionary = dir.write("strings.plist", "<plist/>");
  const std::string path = dir.file(kTextIndexFileName);
  EXPECT_FALSE(isWordTextIndexCurrent(path, dictionary)) << "missing";

  const WordTextIndex index = buildWordTextIndex({"morning"}, packageDict());
  std::string error;
  ASSERT_TRUE(writeWordTextIndex(dir.path(), path, index, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  EXPECT_EQ(parseWordTextIndex(test::readFileBytes(path)), index);

  // A package newer than its index asks for a new one.
  namespace fs = std::filesystem;
  fs::last_write_time(dictionary, fs::last_write_time(path) - std::chrono::seconds(5));
  EXPECT_TRUE(isWordTextIndexCurrent(path, dictionary));
  fs::last_write_time(dictionary, fs::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_FALSE(isWordTextIndexCurrent(path, dictionary));
  EXPECT_FALSE(isWordTextIndexCurrent(path, dir.file("no-such.plist")));

  // A folder where the file would go is reported; a folder that is not there is made.
  fs::create_directories(dir.file("taken"));
  fs::create_directories(dir.file("taken") + "/x");
  error.clear();
  EXPECT_FALSE(writeWordTextIndex(dir.path(), dir.file("taken"), index, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir.file("taken") + ".part"));
  error.clear();
  EXPECT_TRUE(
      writeWordTextIndex(dir.path(), dir.file("missing/") + kTextIndexFileName, index, error))
      << error;
}

TEST(WordTextIndex, ABookPackageGetsItsIndexBesideItsDictionary) {
  test::ScratchDir dir;
  const std::string folder = dir.path();
  dir.write("strings.plist",
            "<plist><dict><key>dict</key><dict>"
            "<key>page_start_no</key><integer>1</integer><key>page_num</key><integer>2</integer>"
            "<key>page_2_num</key><integer>3</integer>"
            "<key>page_2_3_en</key><string>Look at my new bag.</string>"
            "</dict></dict></plist>");
  std::string error;
  ASSERT_TRUE(writeBookTextIndex(folder, folder, {"bag", "pen", "new"}, error)) << error;
  auto stored = parseWordTextIndex(test::readFileBytes(dir.file(kTextIndexFileName)));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->find("bag"), (Places{{2, 3}}));
  EXPECT_EQ(stored->find("new"), (Places{{2, 3}}));
  EXPECT_TRUE(stored->find("pen").empty());

  // Without English texts: an index with nothing in it. Without a dictionary: an error.
  dir.write("strings.plist", "<plist><dict><key>dict</key><dict/></dict></plist>");
  ASSERT_TRUE(writeBookTextIndex(folder, folder, {"bag"}, error)) << error;
  EXPECT_EQ(parseWordTextIndex(test::readFileBytes(dir.file(kTextIndexFileName))), WordTextIndex{});
  std::filesystem::remove(dir.file("strings.plist"));
  error.clear();
  EXPECT_FALSE(writeBookTextIndex(folder, folder, {"bag"}, error));
  EXPECT_FALSE(error.empty());
}

// The card takes the stored index while it is current and ours, and builds (and stores) it
// again when it is missing, older than the package, not ours, or larger than an index can be.
TEST(WordTextIndex, ACardReadsTheStoredIndexOrBuildsItAgain) {
  namespace fs = std::filesystem;
  test::ScratchDir dir;
  const std::string folder = dir.path();
  const std::string dictionary = dir.write(
      "strings.plist",
      "<plist><dict><key>dict</key><dict>"
      "<key>page_start_no</key><integer>1</integer><key>page_num</key><integer>2</integer>"
      "<key>page_2_num</key><integer>3</integer>"
      "<key>page_2_3_en</key><string>Look at my new bag.</string>"
      "</dict></dict></plist>");
  const std::string path = dir.file(kTextIndexFileName);
  // Stored with a place the package does not have, so what was read shows.
  WordTextIndex stored;
  stored.places["bag"] = {{1, 1}};
  const Places built{{2, 3}};
  // Well formed, but past the size an index of ours can reach.
  WordTextIndex huge = stored;
  Places many;
  for (int region = 1; region <= 30; ++region) many.push_back({1, region});
  for (int i = 0; i < 150000; ++i) huge.places[std::to_string(i).insert(0, 1, 'w')] = many;
  enum class Before { Missing, Current, Older, Foreign, Huge };
  for (Before before :
       {Before::Missing, Before::Current, Before::Older, Before::Foreign, Before::Huge}) {
    fs::remove(path);
    std::string error;
    if (before == Before::Foreign) dir.write(kTextIndexFileName, "bag\t1:1\n");
    if (before == Before::Current || before == Before::Older || before == Before::Huge) {
      ASSERT_TRUE(writeWordTextIndex(folder, path, before == Before::Huge ? huge : stored, error)) << error;
      if (before == Before::Huge) {
        ASSERT_GT(fs::file_size(path), kMaxTextIndexBytes);
      }
      // Both in the past, so an index written again now is current.
      const auto then = fs::last_write_time(path) - std::chrono::seconds(10);
      fs::last_write_time(dictionary, then);
      fs::last_write_time(path, before == Before::Older ? then - std::chrono::seconds(5)
                                                        : then + std::chrono::seconds(5));
    }
    const int n = static_cast<int>(before);
    std::optional<WordTextIndex> index = loadBookTextIndex(folder, folder, {"bag", "pen"}, error);
    ASSERT_TRUE(index.has_value()) << n << error;
    EXPECT_EQ(index->find("bag"), before == Before::Current ? stored.places["bag"] : built) << n;
    EXPECT_TRUE(index->find("pen").empty()) << n;
    EXPECT_EQ(parseWordTextIndex(test::readFileBytes(path)), index) << n << " stored as given";
    EXPECT_TRUE(isWordTextIndexCurrent(path, dictionary)) << n;
  }
  fs::remove(dictionary);
  fs::remove(path);
  std::string error;
  EXPECT_FALSE(loadBookTextIndex(folder, folder, {"bag"}, error).has_value());
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace wf
