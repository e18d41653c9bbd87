/*
 * Writes small catalogue files to a scratch folder, loads them into a Configuration and reads the
 * entries back through its typed getters. The helpers build the text in layers: a metadata part
 * and a data part are joined and then wrapped as the root dictionary. A load succeeds only if
 * metadata holds format 1 and data is a dictionary; a refused load must leave no entries behind
 * and say why.
 */
#include "engine/storage/configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// The body has to be complete key and value pairs, since it lands directly inside the root
// dictionary.
std::string catalogue(const std::string& rootBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
         rootBody + "\n</dict>\n</plist>\n";
}

// A metadata dictionary whose format is the given text.
std::string formatText(const std::string& text) {
  return "<key>metadata</key><dict><key>format</key><string>" + text + "</string></dict>";
}

const char* kMetaOne = "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>";
// Holds four entries directly under data; b1_unit_num sits one level further down and is not
// counted with them.
const char* kData =
    "<key>data</key><dict>"
    "<key>book1_id</key><integer>105</integer>"
    "<key>book2_id</key><string>12</string>"
    "<key>loading</key><string>Loading</string>"
    "<key>dict</key><dict><key>b1_unit_num</key><integer>3</integer></dict>"
    "</dict>";

TEST(Configuration, LoadsEveryDataEntry) {
  test::ScratchDir dir;
  Configuration config;
  std::string error;
  ASSERT_TRUE(config.loadCatalogue(
      dir.write("s.plist", catalogue(std::string(kMetaOne) + kData + "<key>other</key><true/>")),
      error))
      << error;
  // The boolean under "other" is a sibling of data in the root, so it adds nothing to the four and
  // getValue finds nothing for it below.
  EXPECT_EQ(config.all().size(), 4u) << "only the entries of \"data\"";
  EXPECT_EQ(config.getInt("book1_id"), 105);
  EXPECT_EQ(config.getInt("book2_id"), 12) << "an integer written as a string";
  EXPECT_EQ(config.getString("loading"), "Loading");
  EXPECT_EQ(config.getMap("dict").at("b1_unit_num"), Value(3));
  // Absent keys give a zero, an empty string or an empty map rather than an error.
  EXPECT_EQ(config.getInt("book9_id"), 0);
  EXPECT_EQ(config.getString("missing"), "");
  EXPECT_TRUE(config.getMap("missing").empty());
  EXPECT_TRUE(config.getValue("other").isNull());
}

// Each level opens a dictionary whose only key k takes the next level as its value, and the
// innermost k holds the string. The metadata is valid, so only the depth can make the load fail.
std::string deepData(int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<dict><key>k</key>";
    close += "</dict>";
  }
  return std::string(kMetaOne) + "<key>data</key>" + open + "<string>x</string>" + close;
}

TEST(Configuration, AnythingButFormatOneLeavesItEmpty) {
  const struct {
    const char* name;
    // The truncated case keeps 120 characters, 68 of prologue and 52 of metadata. It ends right
    // after the digit 1, with the integer, both dictionaries and the plist still open.
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"not xml", "just some text"},
      {"truncated", catalogue(std::string(kMetaOne) + kData).substr(0, 120)},
      {"xml but not plist", "<catalogue><book id=\"1\"/></catalogue>"},
      {"root is an array", "<plist><array><string>x</string></array></plist>"},
      {"missing metadata", catalogue(kData)},
      {"metadata not a dict",
       catalogue(std::string("<key>metadata</key><integer>1</integer>") + kData)},
      {"missing format", catalogue(std::string("<key>metadata</key><dict/>") + kData)},
      {"format 2",
       catalogue(
           std::string("<key>metadata</key><dict><key>format</key><integer>2</integer></dict>") +
           kData)},
      {"format 0",
       catalogue(
           std::string("<key>metadata</key><dict><key>format</key><integer>0</integer></dict>") +
           kData)},
      {"format true",
       catalogue(std::string("<key>metadata</key><dict><key>format</key><true/></dict>") + kData)},
      {"format real",
       catalogue(std::string("<key>metadata</key><dict><key>format</key><real>1.0</real></dict>") +
                 kData)},
      {"format text", catalogue(formatText("one") + kData)},
      // Text that an integer conversion would read as 1 is still not the format number.
      {"format 1 with a note", catalogue(formatText("1 (draft)") + kData)},
      {"format 1 after a space", catalogue(formatText(" 1") + kData)},
      {"format 01", catalogue(formatText("01") + kData)},
      {"format +1", catalogue(formatText("+1") + kData)},
      {"format 1.0 as text", catalogue(formatText("1.0") + kData)},
      {"missing data", catalogue(kMetaOne)},
      {"data not a dict", catalogue(std::string(kMetaOne) + "<key>data</key><array/>")},
      {"300 deep", catalogue(deepData(300))},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    Configuration config;
    // An entry set beforehand shows that a failed load clears the old contents instead of leaving
    // them in place.
    config.set("stale", Value(1));
    std::string error;
    EXPECT_FALSE(config.loadCatalogue(dir.write("bad.plist", c.bytes), error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_TRUE(config.all().empty()) << c.name;
  }
  Configuration config;
  std::string error;
  EXPECT_FALSE(config.loadCatalogue(dir.file("absent.plist"), error));
  EXPECT_NE(error.find("absent.plist"), std::string::npos);
}

TEST(Configuration, FormatWrittenAsDecimalTextCounts) {
  test::ScratchDir dir;
  Configuration config;
  std::string error;
  std::string meta = formatText("1");
  EXPECT_TRUE(config.loadCatalogue(dir.write("s.plist", catalogue(meta + kData)), error)) << error;
  EXPECT_EQ(config.getInt("book1_id"), 105);
}

// The second file lacks book1_id, so reading 0 for it shows that loading replaces the entries
// rather than merging them.
TEST(Configuration, ReloadReplacesThePreviousCatalogue) {
  test::ScratchDir dir;
  Configuration config;
  std::string error;
  ASSERT_TRUE(
      config.loadCatalogue(dir.write("a.plist", catalogue(std::string(kMetaOne) + kData)), error));
  ASSERT_TRUE(config.loadCatalogue(
      dir.write("b.plist",
                catalogue(std::string(kMetaOne) +
                          "<key>data</key><dict><key>x</key><integer>1</integer></dict>")),
      error));
  EXPECT_EQ(config.all().size(), 1u);
  EXPECT_EQ(config.getInt("book1_id"), 0);
}

}  // namespace
}  // namespace wf::engine
