#include "progress/export_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "progress/record_store.h"
#include "progress/schema.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecordExport, EveryTableBecomesAFileWithAHeaderAndItsRows) {
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_TRUE(store);
  ASSERT_GT(store->migrate(progressSchema(), error), 2) << error;
  ASSERT_TRUE(store->run(answerStatements({1, 2, "it's, ok"}, false, "its", 1780000000), error));
  ASSERT_TRUE(store->run(cardShownStatements({1, 1, "cat"}), error));
  ASSERT_TRUE(store->run(
      roundStatements({1, {1, 2}, 2, AnswerSource::Test, 5, 4, 1780000000, 1780000100.5}), error));
  ASSERT_TRUE(store->run(useStatements(1780000000, 61.5), error));

  std::vector<ExportFile> files;
  ASSERT_TRUE(buildRecordExport(*store, files, error)) << error;
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].name, "words.csv");
  EXPECT_EQ(files[0].rows, 2);
  EXPECT_EQ(files[0].text,
            "book,unit,word,seen,heard,answered,last_right,wrong\r\n"
            "1,1,cat,1,0,,,0\r\n"
            "1,2,\"it's, ok\",0,0,1780000000,0,1\r\n");
  EXPECT_EQ(files[1].name, "rounds.csv");
  EXPECT_EQ(files[1].text,
            "round,book,units,type,source,questions,right,started,ended\r\n"
            "1,1,\"1,2\",2,test,5,4,1780000000,1780000100.5\r\n");
  EXPECT_EQ(files[2].name, "days.csv");
  EXPECT_EQ(files[2].text,
            "date,day,seconds\r\n" + localDateText(1780000000) + ",1780000000,61.5\r\n");
  EXPECT_EQ(files[3].name, "notebook.csv");
  EXPECT_EQ(files[3].rows, 0);

  // Written whole into a new folder; a second export replaces the files.
  const std::string folder = dir.file("export");
  ASSERT_TRUE(writeRecordExport(files, folder, error)) << error;
  EXPECT_EQ(readAll(folder + "/words.csv"), files[0].text);
  files[0].text = "book\r\n";
  ASSERT_TRUE(writeRecordExport(files, folder, error)) << error;
  EXPECT_EQ(readAll(folder + "/words.csv"), "book\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/words.csv.part"));
}

TEST(RecordExport, AMissingTableExportsNothing) {
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_TRUE(store);
  std::vector<ExportFile> files;
  EXPECT_FALSE(buildRecordExport(*store, files, error));
  EXPECT_TRUE(files.empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace wf
