#include "content/record_export.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace wf {
namespace {

TEST(RecordExport, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {{"cat", "cat"},
               {"", ""},
               {"ice cream", "ice cream"},
               {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""},
               {"它是", "它是"}};
  for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
  EXPECT_EQ(csvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST(RecordExport, AFolderThatCannotBeMadeFailsAndSaysSo) {
  test::ScratchDir dir;
  const std::string blocker = dir.write("file", "not a folder");
  std::string error;
  EXPECT_FALSE(writeRecordExport({{"words.csv", "x", 0}}, blocker + "/export", error));
  EXPECT_NE(error.find("export"), std::string::npos) << error;
}

}  // namespace
}  // namespace wf
