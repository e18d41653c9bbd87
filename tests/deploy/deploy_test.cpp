// The deployment pieces against real servers: the account service on a throw-away PostgreSQL
// cluster shared by two server processes, and the packages served by a stock nginx.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "deploy/postgres_cluster.h"
#include "engine/base/form_encoding.h"
#include "support/http_request.h"
#include "support/install_fixture.h"
#include "support/local_server.h"
#include "support/nginx_server.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using engine::formEncode;

using Reply = test::HttpReply;

using RowsFn = std::function<std::vector<std::string>()>;

// The account posts every store must keep the same way, sent round-robin to the servers:
// fixed cases with awkward text, refusals that store nothing, then 8 clients posting at once.
void checkAccountPosts(const std::vector<std::string>& bases, const RowsFn& rows) {
  const std::string kPostId = "0123456789abcdef0123456789abcdef";
  // Holds the characters that forms give a meaning to, a line break and Chinese text, so a slip in
  // encoding or decoding changes the stored row.
  const std::string hard = "a&b=c+d%e f\r\nline two 你好，世界";
  const struct {
    const char* path;
    std::string body;
    long status;
    std::string row;  // "" when nothing is stored
  } cases[] = {
      {"/app/addComment.php",
       "packge=" + formEncode("com.marowind.larkspur") + "&comment=" + formEncode(hard) +
           "&userid=1700000000",
       200, "addComment|com.marowind.larkspur|1700000000|" + hard + "|received"},
      {"/app/accountUpdate.php", "packge=p&comment=" + formEncode("新的 = 名字&") + "&userid=7",
       200, "accountUpdate|p|7|新的 = 名字&|received"},
      {"/app/delAccount.php", "packge=p&userid=7", 200, "delAccount|p|7|<none>|pending"},
      {"/app/addComment.php", "packge=p&comment=two+words&userid=", 200,
       "addComment|p||two words|received"},
      {"/app/addComment.php", "packge=p&userid=1&comment=" + std::string(64 * 1024, 'a'), 413, ""},
      {"/app/accountUpdate.php", "packge=%zz&comment=x&userid=1", 400, ""},
      {"/app/accountUpdate.php", "packge=p&comment=%FF&userid=1", 400, ""},
      {"/app/accountUpdate.php", "packge=p&comment=a%00b&userid=1", 400, ""},
      {"/app/delAccount.php", "userid=1", 400, ""},
      // A postid is stored once: its retry (sent round-robin, so to the other server where
      // there are two) is acknowledged without a second row; posts without one never clash.
      {"/app/addComment.php", "packge=p&comment=once&userid=9&postid=" + kPostId, 200,
       "addComment|p|9|once|received"},
      {"/app/addComment.php", "packge=p&comment=once&userid=9&postid=" + kPostId, 200, ""},
      {"/app/delAccount.php", "packge=p&userid=9&postid=" + kPostId, 200, ""},
      {"/app/delAccount.php", "packge=p&userid=9&postid=", 200, "delAccount|p|9|<none>|pending"},
      {"/app/delAccount.php", "packge=p&userid=9&postid=", 200, "delAccount|p|9|<none>|pending"},
  };
  // Grows only when a case should store something. Comparing the whole list after each post also
  // shows an unwanted row from a refused post, or a change to an earlier one.
  std::vector<std::string> expected;
  std::size_t turn = 0;
  for (const auto& c : cases) {
    // With two servers the even cases go to the first and the odd ones to the second. The first
    // post with kPostId is case 9 and its retry case 10, so they meet different servers. Case 11
    // sends the same id to another path and is also acknowledged without a row.
    const std::string& base = bases[turn++ % bases.size()];
    // The message is cut to 60 bytes because one of the bodies is over 64 KiB.
    EXPECT_EQ(test::httpRequest(base + c.path, &c.body).status, c.status) << c.body.substr(0, 60);
    if (!c.row.empty()) expected.push_back(c.row);
    EXPECT_EQ(rows(), expected) << c.body.substr(0, 60);
  }

  // Eight clients at once; every post answered 200 is stored exactly once, intact.
  constexpr int kClients = 8, kPosts = 25;
  // Sized before the threads start and never resized while they run. Each client writes only to
  // its own entry, so no lock is needed, and the entries are read after the joins.
  std::vector<std::vector<std::string>> acknowledged(kClients);
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t) {
    // The client number is copied, since the loop changes it while threads run; what is captured
    // by reference outlives them because they are joined below.
    clients.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        // Client 3's post 7 is user 3-7, so no two posts are alike. The comment ends with the same
        // mark, so a row mixing two posts would match nothing.
        std::string user = std::to_string(t) + "-" + std::to_string(i);
        std::string body = "packge=p&comment=" + formEncode(hard + user) + "&userid=" + user;
        // Each client moves to the next server with every post, and neighbours start on different
        // ones: of two servers, client 0 uses first, second, first, and client 1 second, first,
        // second.
        if (test::httpRequest(bases[(t + i) % bases.size()] + "/app/addComment.php", &body)
                .status == 200) {
          // Noted only after a 200, so the expected rows are those the server has acknowledged.
          acknowledged[t].push_back("addComment|p|" + user + "|" + hard + user + "|received");
        }
      }
    });
  }
  for (std::thread& c : clients) c.join();
  // The same retry from every client at once: all acknowledged, one row.
  std::vector<long> statuses(kClients);
  // Drops the joined threads so the vector can be used again; destroying a thread that is still
  // joinable would end the program.
  clients.clear();
  for (int t = 0; t < kClients; ++t) {
    clients.emplace_back([&, t] {
      std::string body = "packge=p&comment=racing&userid=r&postid=fedcba9876543210fedcba9876543210";
      // Each thread fills its own element, so the results need no lock either.
      statuses[t] =
          test::httpRequest(bases[t % bases.size()] + "/app/addComment.php", &body).status;
    });
  }
  for (std::thread& c : clients) c.join();
  EXPECT_EQ(statuses, std::vector<long>(kClients, 200));
  // Eight posts carried the same postid, so one row is expected for all of them.
  expected.push_back("addComment|p|r|racing|received");
  for (const auto& a : acknowledged) {
    // Checked apart from the rows: a refused post is missing from both lists below and would not
    // make them differ.
    EXPECT_EQ(a.size(), static_cast<std::size_t>(kPosts));
    expected.insert(expected.end(), a.begin(), a.end());
  }
  std::vector<std::string> stored = rows();
  // Clients finish in no fixed order, so both lists are sorted. Sorting keeps duplicates, so a
  // post stored twice still shows. In full there are 7 rows from the fixed cases, 1 from the race
  // and 8 x 25 = 200 from the clients.
  std::sort(stored.begin(), stored.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
}

TEST(AccountStore, SqliteKeepsEveryPostIntact) {
  // Declared before the server, and so removed after it: the folder lasts as long as the server
  // that uses it.
  test::ScratchDir content;
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(content.path(), error)) << error;
  // With one server each retry returns to the process that stored the first post.
  checkAccountPosts({server.base()}, [&] { return server.storedRequests(); });
}

TEST(AccountStore, TwoServersSharingPostgresKeepEveryAcknowledgedPostOnce) {
  // Declared first so that it is destroyed last, after both servers that keep their rows in it.
  test::PostgresCluster cluster;
  std::string error;
  ASSERT_TRUE(cluster.start(error)) << error;
  test::ScratchDir content;
  test::LocalServer one, two;
  ASSERT_TRUE(one.start(content.path(), error, cluster.address())) << error;
  ASSERT_TRUE(two.start(content.path(), error, cluster.address())) << error;
  auto rows = [&] {
    std::string why;
    std::vector<std::string> out = cluster.rows(
        "SELECT kind, packge, userid, coalesce(comment, '<none>'), status FROM requests "
        "ORDER BY id",
        why);
    // A failed query is reported with its own reason, not just as rows that don't match.
    EXPECT_EQ(why, "");
    return out;
  };
  checkAccountPosts({one.base(), two.base()}, rows);

  // Every field is kept as sent, in order, beside its request, through both processes.
  std::vector<std::string> fields = cluster.rows(
      "SELECT f.position, f.name, f.value FROM request_fields f JOIN requests r "
      "ON r.id = f.request_id WHERE r.kind = 'accountUpdate' ORDER BY f.position",
      error);
  // Only one accountUpdate post was accepted, so these are its fields alone. Positions count from
  // 1, and the value is stored decoded.
  EXPECT_EQ(fields,
            (std::vector<std::string>{"1|packge|p", "2|comment|新的 = 名字&", "3|userid|7"}));
  // Counts requests that have no fields at all. Zero covers the posts of the concurrent part too,
  // not just the one looked at above.
  EXPECT_EQ(cluster.rows("SELECT count(*) FROM requests r WHERE NOT EXISTS (SELECT 1 FROM "
                         "request_fields f WHERE f.request_id = r.id)",
                         error),
            std::vector<std::string>{"0"});
  // The log names the database without anything secret, and both stop cleanly.
  EXPECT_NE(one.logText().find("db postgresql://wordfinch@/wordfinch"), std::string::npos);
  // A server told to end by SIGTERM must exit with 0; otherwise its log is printed.
  EXPECT_EQ(one.stop(SIGTERM), 0) << one.logText();
  EXPECT_EQ(two.stop(SIGTERM), 0) << two.logText();
}

TEST(AccountStore, AnUnreachableDatabaseStopsTheServerWithAReason) {
  test::ScratchDir dir;
  std::string out;
  // The PostgreSQL client library takes a host that is a path as a folder of local sockets. The
  // scratch folder holds none, so connecting fails without any network.
  int status = test::runProgram({WF_TEST_BINARY_DIR "/wordfinch-server", "--port", "0", "--db",
                                 "postgresql://u:hunter2@/none?host=" + dir.path() + "&port=1"},
                                &out);
  EXPECT_EQ(status, 1);
  // The reason must name the database with the password masked, and the next check looks for the
  // password in the whole output.
  EXPECT_NE(out.find("can not connect to postgresql://u:***@/none"), std::string::npos) << out;
  EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
}

// Runs nginx and the account server over the same content folder, so one set of requests can be
// put to both. A failed start in SetUp is fatal, and the test body is then skipped.
class NginxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package = test::writeServedContent(dir);
    // Planted inside the served folder but leading out of it, to show that a link is no way to
    // files beside it.
    fs::create_symlink(dir.file("secret.txt"), dir.file("content/html/link.html"));
    std::string error;
    ASSERT_TRUE(nginx.start(dir.file("content"), error)) << error;
    ASSERT_TRUE(ours.start(dir.file("content"), error)) << error;
  }

  // First of the members, so it is destroyed last, after the servers that read from it.
  test::ScratchDir dir;
  test::NginxServer nginx;
  test::LocalServer ours;
  std::string package;
};

TEST_F(NginxTest, ServesPackagesRangesAndPagesLikeOurServerAndNothingElse) {
  for (const std::string& base : {nginx.base(), ours.base()}) {
    Reply whole = test::httpRequest(base + "/book_kb/105.zip");
    EXPECT_EQ(whole.status, 200) << base;
    // Compared inside EXPECT_TRUE so that a failure doesn't print 3 MiB of package.
    EXPECT_TRUE(whole.body == package) << base;
    EXPECT_NE(whole.headers.find("Content-Type: application/zip"), std::string::npos) << base;
    EXPECT_NE(whole.headers.find("Content-Length: 3145728"), std::string::npos) << base;

    // An open range, as used to resume a download. From byte 1234567 to the last, 3145727, it
    // leaves 1911161 of the 3145728 bytes.
    Reply rest = test::httpRequest(base + "/book_kb/105.zip", nullptr, "1234567-");
    EXPECT_EQ(rest.status, 206) << base;
    EXPECT_NE(rest.headers.find("Content-Range: bytes 1234567-3145727/3145728"), std::string::npos)
        << base << rest.headers;
    EXPECT_TRUE(rest.body == package.substr(1234567)) << base;

    Reply page = test::httpRequest(base + "/html/yszc/yszc_wordfinch_v10.html");
    EXPECT_EQ(page.status, 200) << base;
    EXPECT_NE(page.headers.find("Content-Type: text/html; charset=utf-8"), std::string::npos)
        << base;
    EXPECT_NE(page.body.find("隐私政策"), std::string::npos) << base;
  }
  // Climbing out, links leading out, listings and anything unnamed: never served. nginx tells
  // these apart its own way (400 for a path above the root, 403 for a link, 404 otherwise).
  for (const char* path :
       {"/../secret.txt", "/html/../../secret.txt", "/html/%2e%2e/%2e%2e/secret.txt",
        "/html/link.html", "/book_kb/", "/html/", "/", "/secret.txt", "/book_kb/999.zip"}) {
    Reply r = test::httpRequest(nginx.base() + path);
    // Any of the three refusals will do, as the paths fail for different reasons.
    EXPECT_TRUE(r.status == 400 || r.status == 403 || r.status == 404) << path << " " << r.status;
    EXPECT_EQ(r.body.find("outside"), std::string::npos) << path;
    // A listing of /book_kb/ would name this package, so its absence is checked in the body as
    // well as by the status.
    EXPECT_EQ(r.body.find("105.zip"), std::string::npos) << path;
  }
}

// The content folder in a checkout whose path runs through a link: served all the same, while
// links inside it, even to its own files, are still never followed.
TEST(NginxLinkedCheckout, ServesThroughALinkedPathAndFollowsNoLinkInside) {
  test::ScratchDir dir;
  fs::create_directories(dir.file("real/checkout"));
  test::ScratchDir content;
  const std::string package = test::writeServedContent(content);
  // A rename moves a folder only within one file system, so both scratch folders have to lie on
  // the same one.
  fs::rename(content.file("content"), dir.file("real/checkout/content"));
  dir.write("secret.txt", "outside");
  // Makes home a second way to real. The server is given the path through home, so a link lies
  // above the content folder and not in it.
  fs::create_symlink(dir.file("real"), dir.file("home"));
  const std::string served = dir.file("home/checkout/content/");
  fs::create_symlink(dir.file("secret.txt"), served + "html/link.html");
  // Its target may be fetched under its own name, so a refusal here can only come from the link
  // itself. The folder link below does the same for a link in the middle of a path.
  fs::create_symlink(served + "book_kb/105.zip", served + "book_kb/106.zip");
  fs::create_directory_symlink(served + "book_kb", served + "html/kb");
  test::NginxServer nginx;
  std::string error;
  ASSERT_TRUE(nginx.start(dir.file("home/checkout/content"), error)) << error;
  Reply whole = test::httpRequest(nginx.base() + "/book_kb/105.zip");
  EXPECT_EQ(whole.status, 200);
  EXPECT_TRUE(whole.body == package);
  Reply page = test::httpRequest(nginx.base() + "/html/yszc/yszc_wordfinch_v10.html");
  EXPECT_EQ(page.status, 200);
  for (const char* path : {"/html/link.html", "/book_kb/106.zip", "/html/kb/105.zip"}) {
    Reply r = test::httpRequest(nginx.base() + path);
    // Status 400 isn't accepted here, unlike in the test above, because none of these paths climbs
    // above the root.
    EXPECT_TRUE(r.status == 403 || r.status == 404) << path << " " << r.status;
    EXPECT_EQ(r.body.find("outside"), std::string::npos) << path;
    EXPECT_NE(r.body, package) << path;
  }
}

using NginxInstallTest = test::InstallFixture;

TEST_F(NginxInstallTest, TheGeneratedPackageInstallsFromNginxAsFromOurServer) {
  // A fatal failure inside a helper ends only the helper. The wrapper ends the test as well, so
  // nothing is installed into an app that didn't start.
  ASSERT_NO_FATAL_FAILURE(boot());
  test::NginxServer nginx;
  std::string error;
  ASSERT_TRUE(nginx.start(WF_TEST_BINARY_DIR "/server", error)) << error;
  // Runs the fixture's own install steps with only the address changed, so nginx has to satisfy
  // the same checks.
  ASSERT_NO_FATAL_FAILURE(installGeneratedPackageFrom(nginx.base()));
}

}  // namespace
}  // namespace wf
