#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/trace.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

std::unique_ptr<SettingsStore> openStore(const std::string& path) {
  std::string error;
  auto store = SettingsStore::open(path, error);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_TRUE(store->isPersistent());
  return store;
}

std::vector<std::string> asideFiles(const test::ScratchDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      out.push_back(e.path().string());
  }
  return out;
}

TEST(SettingsStore, TypedValuesSurviveReopening) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  {
    auto store = openStore(path);
    EXPECT_TRUE(store->setInt("currentBookNo", 3));
    EXPECT_TRUE(store->setInt("min", INT_MIN));
    EXPECT_TRUE(store->setInt("max", INT_MAX));
    EXPECT_TRUE(store->setBool("isKbBook2DownFinish", true));
    EXPECT_TRUE(store->setBool("off", false));
    EXPECT_TRUE(store->setString("user_comment", "hi \xe4\xbd\xa0\xe5\xa5\xbd 'quoted'; DROP"));
    EXPECT_TRUE(store->setString("empty", ""));
    EXPECT_TRUE(store->setString(std::string("nul\0key", 7), std::string("a\0b", 3)));
    EXPECT_TRUE(store->setInt("overwritten", 1));
    EXPECT_TRUE(store->setInt("overwritten", 2));
  }
  auto store = openStore(path);
  EXPECT_EQ(store->getInt("currentBookNo", 1), 3);
  EXPECT_EQ(store->getInt("min", 0), INT_MIN);
  EXPECT_EQ(store->getInt("max", 0), INT_MAX);
  EXPECT_TRUE(store->getBool("isKbBook2DownFinish", false));
  EXPECT_FALSE(store->getBool("off", true));
  EXPECT_EQ(store->getString("user_comment", "x"), "hi \xe4\xbd\xa0\xe5\xa5\xbd 'quoted'; DROP");
  EXPECT_EQ(store->getString("empty", "default"), "") << "an empty string is a stored value";
  EXPECT_EQ(store->getString(std::string("nul\0key", 7), ""), std::string("a\0b", 3));
  EXPECT_EQ(store->getInt("overwritten", 0), 2);
}

TEST(SettingsStore, NeverWrittenKeysGiveTheirDefaults) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  EXPECT_EQ(store->getInt("currentBookNo", 1), 1);
  EXPECT_EQ(store->getInt("appUseTime_new", 0), 0);
  EXPECT_EQ(store->getString("user_id", ""), "");
  EXPECT_FALSE(store->getBool("isKbBook1DownFinish", false));
  EXPECT_TRUE(store->getBool("isKbBook1DownFinish", true));
}

TEST(SettingsStore, ReadingUnderAnotherTypeConverts) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  ASSERT_TRUE(store->setInt("int", 12));
  ASSERT_TRUE(store->setString("digits", "34"));
  ASSERT_TRUE(store->setString("words", "abc"));
  ASSERT_TRUE(store->setBool("flag", true));
  EXPECT_EQ(store->getString("int", ""), "12");
  EXPECT_TRUE(store->getBool("int", false));
  EXPECT_EQ(store->getInt("digits", 0), 34);
  EXPECT_EQ(store->getInt("words", 7), 0);
  EXPECT_EQ(store->getInt("flag", 0), 1);
  EXPECT_EQ(store->getString("flag", ""), "true");
}

TEST(SettingsStore, TracesEachStoredValueWithItsType) {
  test::ScratchDir dir;
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open(dir.file("trace.jsonl"), error)) << error;
  auto store = openStore(dir.file("settings.sqlite"));
  store->setTrace(&trace);
  ASSERT_TRUE(store->setInt("currentBookNo", 4));
  ASSERT_TRUE(store->setBool("isKbBook1DownFinish", true));
  ASSERT_TRUE(store->setString("user_id", "17"));
  EXPECT_EQ(test::readFileBytes(dir.file("trace.jsonl")),
            "{\"t\":0,\"ev\":\"setting\",\"key\":\"currentBookNo\",\"value\":4}\n"
            "{\"t\":0,\"ev\":\"setting\",\"key\":\"isKbBook1DownFinish\",\"value\":true}\n"
            "{\"t\":0,\"ev\":\"setting\",\"key\":\"user_id\",\"value\":\"17\"}\n");
}

TEST(SettingsStore, UnusableFilesAreMovedAsideAndReplaced) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", std::string(4096, '\x5a')},
      {"text", "currentBookNo=3\n"},
      {"sqlite header then garbage",
       std::string("SQLite format 3\0", 16) + std::string(5000, '\x01')},
  };
  for (const auto& c : cases) {
    test::ScratchDir dir;
    const std::string path = dir.write("settings.sqlite", c.bytes);
    std::string error;
    auto store = SettingsStore::open(path, error);
    EXPECT_TRUE(error.empty()) << c.name << ": " << error;
    ASSERT_TRUE(store->isPersistent()) << c.name;
    EXPECT_EQ(store->getInt("currentBookNo", 1), 1) << c.name;
    EXPECT_TRUE(store->setInt("currentBookNo", 5)) << c.name;
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u) << c.name;
    EXPECT_EQ(test::readFileBytes(aside[0]), c.bytes) << c.name << ": the old bytes are kept";
    store.reset();
    EXPECT_EQ(openStore(path)->getInt("currentBookNo", 1), 5) << c.name;
  }
}

TEST(SettingsStore, ForeignDatabaseIsMovedAside) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  std::string cmd = "sqlite3 " + path + " 'CREATE TABLE settings (a, b);' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no sqlite3 tool";
  std::string error;
  auto store = SettingsStore::open(path, error);
  EXPECT_TRUE(store->isPersistent()) << error;
  EXPECT_TRUE(store->setInt("k", 1));
  EXPECT_EQ(asideFiles(dir).size(), 1u);
}

TEST(SettingsStore, FolderAtThePathIsMovedAside) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  dir.write("settings.sqlite/inside.txt", "kept");
  std::string error;
  auto store = SettingsStore::open(path, error);
  EXPECT_TRUE(store->isPersistent()) << error;
  EXPECT_TRUE(store->setInt("k", 9));
  auto aside = asideFiles(dir);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test::readFileBytes(aside[0] + "/inside.txt"), "kept");
  EXPECT_EQ(store->getInt("k", 0), 9);
}

TEST(SettingsStore, UnreadableFileIsMovedAside) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  openStore(path)->setInt("k", 1);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  std::string error;
  auto store = SettingsStore::open(path, error);
  EXPECT_TRUE(store->isPersistent()) << error;
  EXPECT_EQ(store->getInt("k", 0), 0);
  EXPECT_EQ(asideFiles(dir).size(), 1u);
}

TEST(SettingsStore, NoUsableFolderFallsBackToMemoryAndSaysSo) {
  test::ScratchDir dir;
  dir.write("plainfile", "x");
  std::string error;
  auto store = SettingsStore::open(dir.file("plainfile/settings.sqlite"), error);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(store->isPersistent());
  Trace trace;
  std::string traceError;
  ASSERT_TRUE(trace.open(dir.file("trace.jsonl"), traceError));
  store->setTrace(&trace);
  EXPECT_FALSE(store->setInt("k", 3)) << "a value that did not reach the disk is not a success";
  EXPECT_EQ(store->getInt("k", 0), 3) << "the run still sees it";
  EXPECT_EQ(test::readFileBytes(dir.file("trace.jsonl")), "") << "nothing stored, nothing traced";
}

std::string numberedKey(int i) {
  std::string key = std::to_string(i);
  key.insert(0, 1, 'n');
  return key;
}

// A child sets values in a loop and reports each acknowledged set; it is killed at a random
// point, several times over. Every acknowledged value must be in the store afterwards.
TEST(SettingsStore, AcknowledgedSetsSurviveSigkill) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  std::mt19937 random(12345);
  int next = 0;
  std::vector<int> acknowledged;
  for (int round = 0; round < 5; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      std::string error;
      auto store = SettingsStore::open(path, error);
      if (!store->isPersistent()) ::_exit(2);
      for (int i = next;; ++i) {
        if (!store->setInt(numberedKey(i), i) || !store->setInt("last", i)) ::_exit(3);
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
      }
    }
    ::close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(1, 60)(random);
    int value = 0;
    for (int got = 0; got < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value;
         ++got) {
      acknowledged.push_back(value);
    }
    ::kill(pid, SIGKILL);
    // Acknowledgements already in the pipe when the child died count too.
    while (::read(fds[0], &value, sizeof value) == sizeof value) acknowledged.push_back(value);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << status;
    ASSERT_FALSE(acknowledged.empty());
    next = acknowledged.back() + 1;
  }
  auto store = openStore(path);
  for (int v : acknowledged) {
    ASSERT_EQ(store->getInt(numberedKey(v), -1), v);
  }
  EXPECT_GE(store->getInt("last", -1), acknowledged.back());
  EXPECT_TRUE(asideFiles(dir).empty()) << "a killed writer never leaves a corrupt store";
}

}  // namespace
}  // namespace wf::engine
