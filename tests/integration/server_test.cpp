/*
 * Runs the server over a scratch content folder and checks it from the outside: requests go in
 * over HTTP, and the status, headers, body, log and stored rows are compared with what was sent.
 * The ServerTest fixture starts one server for each test, so the exact row counts hold. Two
 * further tests run the built binaries directly, one to stop the server by SIGINT and one for the
 * content tool's exit statuses. The last test starts the server with a web folder as well.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/form_encoding.h"
#include "support/content_fixture.h"
#include "support/http_request.h"
#include "support/local_server.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

using Reply = test::HttpReply;
using test::httpRequest;

using engine::formEncode;

class ServerTest : public ::testing::Test {
 protected:
  // The order matters: the content is written first, the server is started on it, and base is read
  // only once the start has succeeded. A failed ASSERT here makes gtest skip the test body, so no
  // test sends requests to a server that is not up.
  void SetUp() override {
    package = test::writeServedContent(dir);
    std::filesystem::create_directories(dir.file("content/html/yhxy"));
    dir.write("content/html/yhxy/yhxy_wordfinch.html", "<html><body>用户协议</body></html>");
    std::string error;
    ASSERT_TRUE(server.start(dir.file("content"), error)) << error;
    base = server.base();
  }

  // Reads back what the posts left behind, one string a row; it also works after the server has
  // been stopped.
  std::vector<std::string> storedRequests() { return server.storedRequests(); }

  // Declared before server, so it is destroyed after it: the folder outlives the object that
  // serves from it.
  test::ScratchDir dir;
  test::LocalServer server;
  std::string package, base;
};

TEST_F(ServerTest, PackageDownloadsByteIdenticalAndResumes) {
  Reply whole = httpRequest(base + "/book_kb/105.zip");
  EXPECT_EQ(whole.status, 200);
  EXPECT_NE(whole.headers.find("Content-Length: " + std::to_string(package.size())),
            std::string::npos)
      << whole.headers;
  // Compared inside EXPECT_TRUE, so a mismatch does not print two whole binary archives into the
  // log.
  EXPECT_TRUE(whole.body == package);

  // An interrupted download asks for the rest.
  const std::size_t cut = 1234567;
  // An open-ended range. Offsets count from 0, so the part already held is bytes 0 to 1234566 and
  // the reply must begin at byte 1234567. The package has to be longer than the cut for a 206 to
  // be possible.
  Reply rest = httpRequest(base + "/book_kb/105.zip", nullptr, std::to_string(cut) + "-");
  EXPECT_EQ(rest.status, 206);
  EXPECT_TRUE(package.substr(0, cut) + rest.body == package);

  EXPECT_EQ(httpRequest(base + "/book_kb/999.zip").status, 404);
}

TEST_F(ServerTest, PolicyPagesAreUtf8Html) {
  const std::pair<const char*, const char*> pages[] = {
      {"/html/yszc/yszc_wordfinch_v10.html", "隐私政策"},
      {"/html/yhxy/yhxy_wordfinch.html", "用户协议"},
  };
  for (const auto& [path, title] : pages) {
    Reply page = httpRequest(base + path);
    EXPECT_EQ(page.status, 200) << path;
    EXPECT_NE(page.headers.find("Content-Type: text/html; charset=utf-8"), std::string::npos)
        << path;
    // The title is compared as UTF-8 bytes, so a page sent in another encoding would fail even
    // with the right header.
    EXPECT_NE(page.body.find(title), std::string::npos) << path;
  }
}

TEST_F(ServerTest, TraversalIsRefusedAndTheUnknownIsNotFound) {
  // The same climb in several spellings: plain dots, %2e for a dot, %2f for a slash, and %5c or a
  // bare backslash as the separator. The first path only climbs to /secret.txt, which is a plain
  // 404 in the next loop, so the 403 answers the dots and not the target. The request helper must
  // send the path as written for this to hold.
  for (const char* path :
       {"/html/../secret.txt", "/html/%2e%2e/%2e%2e/secret.html", "/html/..%2f..%2fsecret.html",
        "/book_kb/..%5c..%5csecret.txt", "/html/yszc/..\\..\\x.html", "/../secret.txt"}) {
    Reply r = httpRequest(base + path);
    EXPECT_EQ(r.status, 403) << path;
    EXPECT_EQ(r.body.find("outside"), std::string::npos) << path;
  }
  // Here the root is unknown because no web folder was given, and addComment.php is unknown
  // because it is asked for without a body; the same path answers 200 to a post.
  for (const char* path :
       {"/", "/secret.txt", "/book_kb/abc.zip", "/html/none.html", "/app/addComment.php"}) {
    EXPECT_EQ(httpRequest(base + path).status, 404) << path;
  }
  std::string body = "packge=x&userid=1";
  EXPECT_EQ(httpRequest(base + "/app/other.php", &body).status, 404);
}

TEST_F(ServerTest, ThreePostsAreStoredIntact) {
  // Holds the characters that form encoding gives a meaning to. Sent raw, the & would end the
  // comment after "a", and the + would come back as a space.
  const std::string hard = "a&b=c+d%e f 你好，世界";
  std::string comment = "packge=" + formEncode("com.marowind.larkspur") +
                        "&comment=" + formEncode(hard) + "&userid=" + formEncode("1700000000");
  std::string update =
      "packge=com.marowind.larkspur&comment=" + formEncode("新的 = 名字&") + "&userid=1700000000";
  std::string remove = "packge=com.marowind.larkspur&userid=1700000000";
  // "+" as a space is form encoding too.
  std::string plus = "packge=p&comment=two+words&userid=";
  EXPECT_EQ(httpRequest(base + "/app/addComment.php", &comment).status, 200);
  EXPECT_EQ(httpRequest(base + "/app/accountUpdate.php", &update).status, 200);
  Reply del = httpRequest(base + "/app/delAccount.php", &remove);
  EXPECT_EQ(del.status, 200);
  EXPECT_FALSE(del.body.empty());
  EXPECT_EQ(httpRequest(base + "/app/addComment.php", &plus).status, 200);

  std::vector<std::string> rows = storedRequests();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "addComment|com.marowind.larkspur|1700000000|" + hard + "|received");
  EXPECT_EQ(rows[1], "accountUpdate|com.marowind.larkspur|1700000000|新的 = 名字&|received");
  EXPECT_EQ(rows[2], "delAccount|com.marowind.larkspur|1700000000|<none>|pending");
  EXPECT_EQ(rows[3], "addComment|p||two words|received");
}

TEST_F(ServerTest, OversizedAndMalformedPostsStoreNothing) {
  // 26 bytes of fields before 65536 bytes of text make a body of 65562 bytes.
  std::string big = "packge=p&userid=1&comment=" + std::string(64 * 1024, 'a');
  EXPECT_EQ(httpRequest(base + "/app/addComment.php", &big).status, 413);
  // In order: an escape that is not hex, an escape cut short, no equals sign, a field without a
  // name, a byte that is not valid UTF-8, and no packge field.
  for (std::string bad :
       {"packge=%zz&comment=x&userid=1", "packge=p&comment=x&userid=%4", "justtext",
        "packge=p&=x&userid=1", "packge=p&comment=%FF&userid=1", "comment=x&userid=1"}) {
    EXPECT_EQ(httpRequest(base + "/app/accountUpdate.php", &bad).status, 400) << bad;
  }
  EXPECT_TRUE(storedRequests().empty());
}

TEST_F(ServerTest, StopsCleanlyOnSignalsWithTheDatabaseIntact) {
  std::string body = "packge=p&userid=42";
  EXPECT_EQ(httpRequest(base + "/app/delAccount.php", &body).status, 200);
  // The rows and the log are read after the process has ended, so the row must have outlived it
  // and the closing log line is already there.
  EXPECT_EQ(server.stop(SIGTERM), 0) << server.logText();
  EXPECT_EQ(storedRequests(), std::vector<std::string>{"delAccount|p|42|<none>|pending"});
  std::string text = server.logText();
  EXPECT_NE(text.find("POST /app/delAccount.php 200"), std::string::npos) << text;
  EXPECT_NE(text.find("stopped"), std::string::npos) << text;
}

TEST(ServerStart, SigintAlsoStopsIt) {
  test::ScratchDir dir;
  test::BackgroundProcess server;
  ASSERT_TRUE(server.start({WF_TEST_BINARY_DIR "/wordfinch-server", "--port", "0", "--content",
                            dir.path(), "--db", dir.file("db")},
                           dir.file("log")));
  // The start is asynchronous, so the log is polled before the signal is sent. The bound is 500
  // waits of 20 ms, about 10 seconds.
  for (int i = 0;
       i < 500 && test::readFileBytes(dir.file("log")).find("listening") == std::string::npos;
       ++i) {
    usleep(20000);
  }
  EXPECT_EQ(server.stop(SIGINT), 0);
}

TEST(ContentChecker, ExitStatusTellsCleanFaultyAndUnusable) {
  test::ScratchDir dir;
  std::string res = dir.path() + "res";
  test::writeResources(res, test::goodCatalogueData());
  std::string error;
  ASSERT_TRUE(test::writeZip(dir.file("101.zip"),
                             test::packageEntries(101, test::goodPackageDict()), error));
  engine::ValueMap broken = test::goodPackageDict();
  // One value of an otherwise good dictionary is changed, so the report has to name that page and
  // region.
  broken["page_1_1_x1"] = engine::Value(500.0);
  ASSERT_TRUE(test::writeZip(dir.file("bad.zip"), test::packageEntries(101, broken), error));
  const std::string tool = WF_TEST_BINARY_DIR "/wordfinch-content";
  std::string out;
  EXPECT_EQ(
      test::runProgram({tool, "check-package", dir.file("101.zip"), "--resources", res}, &out), 0)
      << out;
  EXPECT_EQ(test::runProgram({tool, "check-package", dir.file("bad.zip"), "--id", "101"}, &out), 1);
  EXPECT_NE(out.find("page 1 region 1"), std::string::npos) << out;
  // An archive that can not be read gives 2, not the 1 of a readable package with faults. A
  // missing catalogue and an unknown command give 2 as well.
  EXPECT_EQ(
      test::runProgram({tool, "check-package", dir.write("x.zip", "junk"), "--id", "1"}, &out), 2);
  EXPECT_EQ(
      test::runProgram({tool, "check-catalogue", res + "/strings.plist", "--resources", res}, &out),
      0)
      << out;
  EXPECT_EQ(test::runProgram({tool, "check-catalogue", dir.file("none.plist")}, &out), 2);
  EXPECT_EQ(test::runProgram({tool, "frobnicate", "x"}, &out), 2);
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// --web: the browser app's folder at "/", each file with the type the browser needs and the
// headers that isolate the page (its worker threads need that) and keep its files revalidated;
// the packages still come from the content folder, and nothing climbs out of the app's folder.
TEST(ServerWebTest, ServesTheBrowserAppBesideThePackages) {
  test::ScratchDir dir;
  const std::string package = test::writeServedContent(dir);
  std::filesystem::create_directories(dir.file("web"));
  dir.write("web/index.html", "<!doctype html><title>page</title>");
  dir.write("web/wordfinch.js", "// js");
  // The length is passed because the bytes start with a NUL, where a plain C string would end. For
  // the same reason the case below has no body to compare.
  dir.write("web/wordfinch.wasm", std::string("\0asm\1\0\0\0", 8));
  dir.write("web/manifest.webmanifest", "{}");
  dir.write("web/sw.js", "// sw");
  test::LocalServer server;
  std::string error;
  ASSERT_TRUE(server.start(dir.file("content"), error, "", 0, dir.file("web"))) << error;

  const struct {
    const char* path;
    const char* type;
    const char* body;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
      {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
      {"/wordfinch.js", "text/javascript; charset=utf-8", "// js"},
      {"/wordfinch.wasm", "application/wasm", nullptr},
      {"/manifest.webmanifest", "application/manifest+json", "{}"},
      {"/sw.js", "text/javascript; charset=utf-8", "// sw"},
  };
  for (const auto& c : cases) {
    test::HttpReply reply = test::httpRequest(server.base() + c.path);
    EXPECT_EQ(reply.status, 200) << c.path;
    EXPECT_NE(reply.headers.find(std::string("Content-Type: ") + c.type), std::string::npos)
        << c.path << "\n"
        << reply.headers;
    for (const char* h : {"Cross-Origin-Opener-Policy: same-origin",
                          "Cross-Origin-Embedder-Policy: require-corp", "Cache-Control: no-cache"})
      EXPECT_NE(reply.headers.find(h), std::string::npos) << c.path << " lacks " << h;
    if (c.body != nullptr) EXPECT_EQ(reply.body, c.body) << c.path;
  }
  EXPECT_TRUE(test::httpRequest(server.base() + "/book_kb/105.zip").body == package);
  EXPECT_EQ(test::httpRequest(server.base() + "/missing.js").status, 404);
  // The package is served under /book_kb/, yet climbing to the same file is refused.
  EXPECT_EQ(test::httpRequest(server.base() + "/../content/book_kb/105.zip").status, 403);
}

}  // namespace
}  // namespace wf
