#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
    // SQLite may leave -wal and -shm files beside a database. Skipping those renamed with it makes
    // one store count as one entry.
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
    // The explicit lengths keep the text past the zero byte; from a plain literal the key would
    // end at "nul".
    EXPECT_TRUE(store->setString(std::string("nul\0key", 7), std::string("a\0b", 3)));
    EXPECT_TRUE(store->setInt("overwritten", 1));
    EXPECT_TRUE(store->setInt("overwritten", 2));
  }
  // The block above has closed the first store, so these values come from the file. Every default
  // below differs from what was stored, so a lost value would show.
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
  // Asking for the same key with both defaults shows that the answer is the caller's and that the
  // first read did not store its default.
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
  // The key exists, so the default 7 is not used; text without digits converts to 0.
  EXPECT_EQ(store->getInt("words", 7), 0);
  EXPECT_EQ(store->getInt("flag", 0), 1);
  EXPECT_EQ(store->getString("flag", ""), "true");
}

// What the store's listener heard, one "key=value" line each (the engine traces these).
void listenTo(SettingsStore& store, std::vector<std::string>& heard) {
  store.setStoredListener([&heard](const std::string& key, const Value& value) {
    heard.push_back(key + "=" + value.asString() + ":" +
                    (value.type() == Value::Type::Int    ? "int"
                     : value.type() == Value::Type::Bool ? "bool"
                                                         : "string"));
  });
}

TEST(SettingsStore, TellsItsListenerEachStoredValueWithItsType) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  std::vector<std::string> heard;
  listenTo(*store, heard);
  ASSERT_TRUE(store->setInt("currentBookNo", 4));
  ASSERT_TRUE(store->setBool("isKbBook1DownFinish", true));
  ASSERT_TRUE(store->setString("user_id", "17"));
  EXPECT_EQ(heard, (std::vector<std::string>{"currentBookNo=4:int", "isKbBook1DownFinish=true:bool",
                                             "user_id=17:string"}));
}

TEST(SettingsStore, UnusableFilesAreMovedAsideAndReplaced) {
  const struct {
    const char* name;
    // The third case begins with the 16 bytes that open a real SQLite file, their closing zero
    // included, so looking at that header alone would not reveal the damage.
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

// A store with one damaged page in a table of its own, closed cleanly.
std::string storeWithADamagedTable(const test::ScratchDir& dir) {
  const std::string path = dir.file("settings.sqlite");
  long long root = 0;
  {
    auto store = openStore(path);
    EXPECT_TRUE(store->setString("user_id", "1766500000"));
    std::vector<SqlStatement> rows = {{"CREATE TABLE big (x TEXT)", {}}};
    for (int i = 0; i < 200; ++i)
      rows.push_back({"INSERT INTO big VALUES (?)", {std::string(300, 'b')}});
    std::string error;
    EXPECT_TRUE(store->run(rows, error)) << error;
    std::vector<SqlRow> found;
    EXPECT_TRUE(
        store->query({"SELECT rootpage FROM sqlite_master WHERE name = 'big'", {}}, found, error));
    root = sqlInt(found.at(0).at(0));
  }
  EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "a clean close leaves no log";
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((root - 1) * 4096);
  const std::string garbage(4096, '\x5a');
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  return path;
}

// Opening does not read the whole file after a clean close (start-up does not grow with the
// record); the damage shows where it is read. After an unclean end the whole file is checked.
TEST(SettingsStore, TheWholeFileIsCheckedOnlyAfterAnUncleanEnd) {
  {
    test::ScratchDir dir;
    const std::string path = storeWithADamagedTable(dir);
    std::string error;
    auto store = SettingsStore::open(path, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(asideFiles(dir).empty());
    EXPECT_EQ(store->getString("user_id", ""), "1766500000");
    std::vector<SqlRow> rows;
    EXPECT_FALSE(store->query({"SELECT COUNT(*) FROM big", {}}, rows, error));
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
  }
  {
    test::ScratchDir dir;
    const std::string path = storeWithADamagedTable(dir);
    // What a killed run leaves: its log.
    dir.write("settings.sqlite-wal", std::string(100, '\x01'));
    std::string error;
    auto store = SettingsStore::open(path, error);
    EXPECT_EQ(asideFiles(dir).size(), 1u) << "the check found the damage";
  }
}

// A damaged store found at open keeps what can be read: the settings, every other table's rows
// and those of the damaged table that are not on the damaged page; the file stays beside.
TEST(SettingsStore, ADamagedStoreKeepsEveryRowThatCanBeRead) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  long long root = 0;
  {
    auto store = openStore(path);
    ASSERT_TRUE(store->setString("user_id", "1766500000"));
    ASSERT_TRUE(store->setBool("consent", true));
    std::vector<SqlStatement> rows = {
        {"CREATE TABLE big (n INTEGER PRIMARY KEY, x TEXT)", {}},
        {"CREATE TABLE notebook (word TEXT PRIMARY KEY, box INTEGER)", {}},
        {"CREATE INDEX notebook_box ON notebook (box)", {}},
        {"CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT)", {}},
        {"INSERT INTO notebook VALUES ('cat', 2), ('dog', 1)", {}},
        {"INSERT INTO outbox (body) VALUES ('a=1')", {}},
        {"PRAGMA user_version = 5", {}}};
    for (int i = 0; i < 200; ++i)
      rows.push_back({"INSERT INTO big (x) VALUES (?)", {std::string(300, 'b')}});
    std::string error;
    ASSERT_TRUE(store->run(rows, error)) << error;
    std::vector<SqlRow> found;
    ASSERT_TRUE(
        store->query({"SELECT rootpage FROM sqlite_master WHERE name = 'big'", {}}, found, error));
    root = sqlInt(found.at(0).at(0));
  }
  {
    // A leaf of big, some pages after its root.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((root + 5) * 4096);
    const std::string garbage(4096, '\x5a');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  // Left as a killed run leaves it, so the open checks the whole file.
  dir.write("settings.sqlite-wal", std::string(100, '\x01'));
  std::string error;
  auto store = SettingsStore::open(path, error);
  ASSERT_TRUE(store->isPersistent()) << error;
  ASSERT_EQ(asideFiles(dir).size(), 1u) << "the damaged file is kept beside";
  EXPECT_EQ(store->getString("user_id", ""), "1766500000");
  EXPECT_TRUE(store->getBool("consent", false));
  EXPECT_EQ(store->schemaVersion(), 5);
  const auto count = [&](const std::string& table) {
    std::vector<SqlRow> rows;
    std::string why;
    EXPECT_TRUE(store->query({"SELECT COUNT(*) FROM " + table, {}}, rows, why)) << why;
    return rows.empty() ? -1 : sqlInt(rows[0][0]);
  };
  EXPECT_EQ(count("notebook"), 2);
  EXPECT_EQ(count("outbox"), 1);
  const long long big = count("big");
  EXPECT_GT(big, 150) << "only the damaged page's rows are lost";
  EXPECT_LT(big, 200);
  EXPECT_EQ(store->recoveredRows(), 2 + 2 + 1 + big);
  // The index came along, and the store takes new rows.
  std::vector<SqlRow> rows;
  ASSERT_TRUE(store->query({"SELECT name FROM sqlite_master WHERE name = 'notebook_box'", {}}, rows,
                           error));
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_TRUE(store->run({{"INSERT INTO big (x) VALUES ('new')", {}}}, error)) << error;
}

// A file nothing of which can be read falls back to the daily copy, which is made once a day
// and never from a damaged store.
TEST(SettingsStore, AnUnreadableFileFallsBackToTheLastGoodDailyCopy) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  {
    auto store = openStore(path);
    ASSERT_TRUE(store->setString("user_id", "1766500000"));
    std::string error;
    ASSERT_TRUE(store->keepDailyCopy(error)) << error;
    ASSERT_TRUE(store->setString("user_id", "changed later"));
    // Made today already: not made again.
    ASSERT_TRUE(store->keepDailyCopy(error)) << error;
  }
  ASSERT_TRUE(std::filesystem::exists(path + ".daily"));
  dir.write("settings.sqlite", std::string(8192, '\x5a'));
  std::string error;
  auto store = SettingsStore::open(path, error);
  ASSERT_TRUE(store->isPersistent()) << error;
  EXPECT_EQ(asideFiles(dir).size(), 1u);
  EXPECT_EQ(store->getString("user_id", ""), "1766500000") << "the copy as it was made";
  EXPECT_EQ(store->recoveredRows(), 1);
  // The store opened from a damaged file does not replace the last good copy.
  ASSERT_TRUE(store->setString("user_id", "after"));
  std::filesystem::last_write_time(
      path + ".daily", std::filesystem::last_write_time(path + ".daily") - std::chrono::hours(48));
  ASSERT_TRUE(store->keepDailyCopy(error)) << error;
  auto copy = openStore(path + ".daily");
  EXPECT_EQ(copy->getString("user_id", ""), "1766500000");
}

TEST(SettingsStore, ForeignDatabaseIsMovedAside) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  // This is a sound SQLite file whose settings table has other columns, so the table's layout and
  // not damage makes it unusable.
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
  // The file inside lets the test see that the folder was renamed with its contents rather than
  // emptied.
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

// A file that cannot be opened is not known to be corrupt: it may be another user's valid store.
TEST(SettingsStore, UnreadableFileIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  // The temporary store closes at the end of this statement, before the file loses its
  // permissions.
  ASSERT_TRUE(openStore(path)->setInt("k", 1));
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  std::string error;
  auto store = SettingsStore::open(path, error, 100);
  EXPECT_FALSE(store->isPersistent()) << error;
  EXPECT_EQ(store->getInt("k", 0), 0);
  EXPECT_TRUE(asideFiles(dir).empty());
}

TEST(SettingsStore, NoUsableFolderFallsBackToMemoryAndSaysSo) {
  test::ScratchDir dir;
  dir.write("plainfile", "x");
  std::string error;
  auto store = SettingsStore::open(dir.file("plainfile/settings.sqlite"), error);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(store->isPersistent());
  std::vector<std::string> heard;
  listenTo(*store, heard);
  EXPECT_FALSE(store->setInt("k", 3)) << "a value that did not reach the disk is not a success";
  EXPECT_EQ(store->getInt("k", 0), 3) << "the run still sees it";
  EXPECT_TRUE(heard.empty()) << "nothing stored, nothing traced";
}

// A valid store with the values a second start depends on.
const char* kUserId = "1766500000";

// The store closes on return, so it holds no lock of its own when a test locks the file or changes
// its mode.
void writeValidStore(const std::string& path) {
  auto store = openStore(path);
  ASSERT_TRUE(store->setString("user_id", kUserId));
  ASSERT_TRUE(store->setInt("appUseTime_new", 3));
}

// Another connection holding the file, as a second process would.
struct Holder {
  sqlite3* db = nullptr;
  explicit Holder(const std::string& path, const char* sql) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << sql << ": " << (message ? message : "");
    sqlite3_free(message);
  }
  // Closing rolls back an open transaction and releases the locks, so the file is held for as long
  // as the object lives.
  ~Holder() { sqlite3_close(db); }
};

// Runs `prepare` then `check` in a child process (so it may lower its limits, drop root or
// mount a small disk of its own); the child's first complaint comes back, empty when none.
std::string inChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string complaint = body();
    // A dash stands for no complaint, so a child that finished properly has always written
    // something.
    if (complaint.empty()) complaint = "-";
    // The child leaves through _exit, so it neither returns into the parent's tests nor runs
    // destructors and exit handlers copied from it.
    ssize_t written = ::write(fds[1], complaint.data(), complaint.size());
    ::_exit(written == static_cast<ssize_t>(complaint.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  // The parent's write end is closed first; while it stayed open, the read loop below would never
  // see the end of the pipe.
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  ::close(fds[0]);
  // Reading comes before waiting, so that a long complaint cannot fill the pipe and block the
  // child for ever.
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child died: " + got;
  return got == "-" ? "" : got;
}

// What a start on an unwritable store must see: the file's values, changes kept for the run,
// the file itself untouched and nothing moved aside.
std::string startOnUnwritableStore(const std::string& path) {
  const std::string before = test::readFileBytes(path);
  std::string error;
  auto store = SettingsStore::open(path, error, 300);
  if (store->isPersistent()) return "the store claims to be persistent";
  if (error.empty()) return "nothing said about it";
  if (store->getString("user_id", "") != kUserId) return "user id lost (" + error + ")";
  if (store->getInt("appUseTime_new", 0) != 3) return "consent counter lost";
  // Without a writable file a set returns false yet still takes effect for this run, so both are
  // checked.
  if (store->setInt("appUseTime_new", 4)) return "a set claimed to reach the disk";
  if (store->getInt("appUseTime_new", 0) != 4) return "this run's change was not kept";
  // The store is closed before the bytes are compared, so anything written on closing is caught
  // too.
  store.reset();
  if (test::readFileBytes(path) != before) return "the file was changed";
  const std::string folder = path.substr(0, path.find_last_of('/'));
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().string().find(".corrupt-") != std::string::npos) return "moved aside";
  }
  return "";
}

// Fills a tiny disk of the child's own (a tmpfs in a private mount namespace) to the last byte.
std::string onFullTmpfs(const std::string& folder, const std::string& store) {
  // The private namespace and propagation keep the new mount out of the parent's view, and it goes
  // away with the child. This needs privileges, so a refusal is reported as "skip" and not as a
  // failure.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("wordfinch-test", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
    return "skip";
  }
  const std::string path = folder + "/settings.sqlite";
  {
    // Only the database file is placed here, so SQLite has to create any -wal or -shm file it
    // needs on the full disk.
    std::ofstream out(path, std::ios::binary);
    out << store;
    if (!out.flush()) return "store does not fit";
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Whole blocks are written until one fails, which can leave room for less than a block.
    while (filler.write(block.data(), block.size())) {
    }
  }
  // Single bytes take up what is left. Each is flushed, because stdio would otherwise hold it in
  // its buffer and report no error. If the file cannot be opened at all, the loop is skipped.
  for (std::FILE* f = std::fopen((folder + "/filler2").c_str(), "wb"); f;) {
    bool more = std::fputc('x', f) != EOF && std::fflush(f) == 0;
    if (!more) {
      std::fclose(f);
      break;
    }
  }
  return startOnUnwritableStore(path);
}

// Each way a valid store can be readable but not writable at start: its values are used, its
// bytes stay as they were, and it is never renamed aside (the next start is not a first one).
TEST(SettingsStore, ValidStoreThatCannotBeWrittenIsReadAndLeftUntouched) {
  const struct {
    const char* name;
    const char* journal;  // the store's journal mode
    const char* held;     // what another connection holds, or null
    int limitFileSize;    // RLIMIT_FSIZE for the child, or -1
    bool readOnlyFolder;
  } cases[] = {
      {"locked for reading by another connection", "wal",
       "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE; INSERT INTO settings VALUES ('x', 'int', "
       "1); "
       "COMMIT; BEGIN EXCLUSIVE;",
       -1, false},
      {"locked for writing by another connection", "wal", "BEGIN EXCLUSIVE;", -1, false},
      {"rollback journal locked by another connection", "delete", "BEGIN EXCLUSIVE;", -1, false},
      {"no byte may be written (file size limit 0)", "wal", nullptr, 0, false},
      {"read-only folder", "wal", nullptr, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir;
    const std::string folder = dir.file("store");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/settings.sqlite";
    writeValidStore(path);
    if (std::string(c.journal) != "wal") {
      // This unnamed Holder is closed at the end of the statement. The change lasts, because
      // SQLite records leaving WAL mode in the database file.
      Holder(path, "PRAGMA journal_mode=DELETE;");
    }
    std::unique_ptr<Holder> holder;
    if (c.held) holder = std::make_unique<Holder>(path, c.held);
    if (c.readOnlyFolder) {
      // The file's own mode lets anyone write, so only the folder stands in the way: SQLite cannot
      // create its side files there. The folder above must allow passage for the user the child
      // switches to.
      ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    // The size limit and the change of user apply to the child alone. SIGXFSZ is ignored so that a
    // write over the limit fails with an error instead of killing the process. The group is
    // changed before the user, since the right to change it is lost with root.
    EXPECT_EQ(inChild([&] {
                if (c.limitFileSize >= 0) {
                  ::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{static_cast<rlim_t>(c.limitFileSize), RLIM_INFINITY};
                  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
                }
                // Root writes anywhere; a plain user is bound by the folder's mode.
                if (c.readOnlyFolder && ::geteuid() == 0 &&
                    (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                  return std::string("cannot drop root");
                }
                return startOnUnwritableStore(path);
              }),
              "");
    holder.reset();
    // The lock is gone and the folder is writable again, both of which the persistent reopening
    // below depends on.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    auto after = openStore(path);
    EXPECT_EQ(after->getString("user_id", ""), kUserId);
    EXPECT_EQ(after->getInt("appUseTime_new", 0), 3) << "the run's change stayed in memory";
  }
}

// The disk itself full, as a small tmpfs: creating the -shm file fails with a disk I/O error.
TEST(SettingsStore, FullDiskKeepsTheStoreAsItIs) {
  test::ScratchDir dir;
  writeValidStore(dir.file("settings.sqlite"));
  // writeValidStore has closed its store, and SQLite folds the WAL into the main file when the
  // last connection closes cleanly, so these bytes hold all the values.
  const std::string store = test::readFileBytes(dir.file("settings.sqlite"));
  ASSERT_EQ(::mkdir(dir.file("disk").c_str(), 0755), 0);
  std::string complaint = inChild([&] { return onFullTmpfs(dir.file("disk"), store); });
  if (complaint == "skip") GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(complaint, "");
}

// A store busy for less than the wait is simply waited for.
TEST(SettingsStore, BusyStoreIsWaitedFor) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  writeValidStore(path);
  auto holder = std::make_unique<Holder>(path, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
  // The lock is dropped from another thread after 800 ms, while open is still waiting in this one;
  // the default wait has to be longer than that.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    holder.reset();
  });
  std::string error;
  auto store = SettingsStore::open(path, error);
  release.join();
  EXPECT_TRUE(store->isPersistent()) << error;
  EXPECT_EQ(store->getString("user_id", ""), kUserId);
  EXPECT_TRUE(store->setInt("appUseTime_new", 4));
  EXPECT_TRUE(asideFiles(dir).empty());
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
  // A fixed seed repeats the same sequence of kill counts, though where a kill lands inside a
  // write still varies.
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
      // Exit codes 2, 3 and 4 tell apart a failed open, a failed set and a failed report; the
      // check after waitpid prints the status.
      if (!store->isPersistent()) ::_exit(2);
      for (int i = next;; ++i) {
        if (!store->setInt(numberedKey(i), i) || !store->setInt("last", i)) ::_exit(3);
        // Writes this small to a pipe are not split, so the parent never reads half a number.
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
    // If 41 was the last acknowledged number, the next child starts at 42. Its predecessor may
    // already have stored 42 without reporting it; key and value are the same, so writing them
    // again does no harm.
    next = acknowledged.back() + 1;
  }
  auto store = openStore(path);
  for (int v : acknowledged) {
    ASSERT_EQ(store->getInt(numberedKey(v), -1), v);
  }
  // The killed child may have stored a newer number before it could report it, so "last" may be
  // ahead of the acknowledgements.
  EXPECT_GE(store->getInt("last", -1), acknowledged.back());
  EXPECT_TRUE(asideFiles(dir).empty()) << "a killed writer never leaves a corrupt store";
}

}  // namespace
}  // namespace wf::engine
