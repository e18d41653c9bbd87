/*
 * Runs the two content checkers, one for the catalogue and one for a book package, on generated
 * good data and on copies of it with something broken. A table case holds a rule's name, a
 * function that breaks the data and a part of the fault line this must bring. Data and resource
 * files are made afresh for each table case, since a case may edit the one and delete the other.
 * Exit code 0 means no faults, 1 means the faults are listed, and 2 means the input could not be
 * checked, with the reason in why.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/content_fixture.h"
#include "support/hostile_pictures.h"
#include "support/process.h"
#include "support/raw_zip.h"
#include "support/scratch_dir.h"
#include "support/zip_writer.h"
#include "tools/checker/catalogue_check.h"
#include "tools/checker/package_check.h"

namespace wf::checker {
namespace {

using engine::Value;
using engine::ValueMap;

// Each fault ends in a newline, so a search text without one can only match inside a single fault.
std::string joined(const CheckReport& r) {
  std::string s;
  for (const std::string& f : r.faults) s += f + "\n";
  return s;
}

// Gives the "dict" part of the catalogue for editing in place, so the changes land in data itself.
// The reference holds as long as that entry is neither erased nor replaced.
ValueMap& dictOf(ValueMap& data) {
  return const_cast<ValueMap&>(data["dict"].asValueMap());
}

// Each test gets its own scratch folder with a full set of resource files under res. check writes
// the given data over the last strings.plist and runs the checker on it, so a test can call it
// again and again.
class CatalogueCheck : public ::testing::Test {
 protected:
  CheckReport check(const ValueMap& data, bool withResources = true) {
    writeTo = dir.write("strings.plist", test::catalogueXml(data));
    return checkCatalogue(writeTo, withResources ? resources : "");
  }
  void SetUp() override {
    resources = dir.path() + "res";
    test::writeResources(resources, test::goodCatalogueData());
  }
  test::ScratchDir dir;
  std::string resources;
  std::string writeTo;
};

// The baseline for the broken cases: a fault in the good data would be added to the number of
// faults they expect.
TEST_F(CatalogueCheck, GoodCatalogueIsClean) {
  CheckReport r = check(test::goodCatalogueData());
  EXPECT_EQ(r.exitCode(), 0) << joined(r);
}

// The word lists' title sizes may be left out (the screens fall back to their own) or given,
// as integers or digits in text, for any of the books.
TEST_F(CatalogueCheck, TitleFontSizesAreOptional) {
  ValueMap data = test::goodCatalogueData();
  // Book 1 has none of these keys in the good data, so the clean result for that data already
  // covers leaving them out.
  for (const char* tail : kOptionalFontSizeKeyTails) {
    EXPECT_EQ(dictOf(data).count(std::string("b1") + tail), 0u) << tail;
  }
  dictOf(data)["b2_wordlist_title_fontsize"] = Value(56);
  dictOf(data)["b2_unitwordlist_title_fontsize"] = Value(std::string("60"));
  // Zero is accepted as a size; a negative one is among the broken cases.
  dictOf(data)["b5_wordlist_title_fontsize"] = Value(0);
  CheckReport r = check(data);
  EXPECT_EQ(r.exitCode(), 0) << joined(r);
}

// A word's same-sound spellings are optional; given, they are read as the answer check reads them.
TEST_F(CatalogueCheck, WellFormedHomophonesAreClean) {
  ValueMap data = test::goodCatalogueData();
  dictOf(data)["b1_hp1_1"] = Value("by;buy");
  // Blanks around a spelling are no fault, and neither are an apostrophe, a hyphen, a full stop or
  // a blank inside it. The key reads book 3, unit 2, word 1.
  dictOf(data)["b3_hp2_1"] = Value(" I ; aye;you're;t-shirt;Mr. X");
  CheckReport r = check(data);
  EXPECT_EQ(r.exitCode(), 0) << joined(r);
}

// breakIt may edit the data or delete files under resources. It runs after both were made and
// before the check. faults is more than 1 where one change is seen in several places, such as two
// spellings in one list that cannot be typed.
struct CatalogueCase {
  const char* rule;
  std::function<void(ValueMap& data, const std::string& resources)> breakIt;
  const char* expected;  // a part of a fault line
  std::size_t faults = 1;
};

// The number of faults is compared as well as the text, so a break that sets off a neighbouring
// rule too makes the test fail.
TEST_F(CatalogueCheck, FlagsEachBrokenRuleOnce) {
  const CatalogueCase cases[] = {
      {"top-level text", [](ValueMap& d, auto&) { d.erase("downnow"); }, "downnow: missing"},
      {"book id", [](ValueMap& d, auto&) { d.erase("book3_id"); }, "book3_id: missing"},
      {"book id text", [](ValueMap& d, auto&) { d["book3_id"] = Value("x"); },
       "book3_id: not a positive integer"},
      {"duplicate id", [](ValueMap& d, auto&) { d["book4_id"] = Value(101); },
       "book4_id: id 101 is also book1_id"},
      {"book name", [](ValueMap& d, auto&) { d.erase("book8_name"); }, "book8_name: missing"},
      {"font size", [](ValueMap& d, auto&) { dictOf(d).erase("b2_word_cn_fontsize"); },
       "dict/b2_word_cn_fontsize: missing"},
      {"title font size not a number",
       [](ValueMap& d, auto&) { dictOf(d)["b3_wordlist_title_fontsize"] = Value("large"); },
       "dict/b3_wordlist_title_fontsize: not an integer"},
      {"title font size negative",
       [](ValueMap& d, auto&) { dictOf(d)["b8_unitwordlist_title_fontsize"] = Value(-4); },
       "dict/b8_unitwordlist_title_fontsize: negative (-4)"},
      {"title font size a fraction",
       [](ValueMap& d, auto&) { dictOf(d)["b1_unitwordlist_title_fontsize"] = Value(30.5); },
       "dict/b1_unitwordlist_title_fontsize: not an integer"},
      {"unit title", [](ValueMap& d, auto&) { dictOf(d).erase("b1_unitname_3"); },
       "dict/b1_unitname_3: missing"},
      {"word text", [](ValueMap& d, auto&) { dictOf(d).erase("b5_cn2_1"); },
       "dict/b5_cn2_1: missing"},
      {"count above the words",
       [](ValueMap& d, auto&) { dictOf(d)["b6_wordnum_unit1"] = Value(3); },
       "dict/b6_en1_3: missing", 5},  // the three texts and the two files of the word
      {"words above the count",
       [](ValueMap& d, auto&) { dictOf(d)["b6_wordnum_unit1"] = Value(1); },
       "dict/b6_cn1_2: word 2 is beyond b6_wordnum_unit1 (1)", 3},
      {"unit above the count", [](ValueMap& d, auto&) { dictOf(d)["b7_unitname_5"] = Value("x"); },
       "dict/b7_unitname_5: unit 5 is beyond b7_unit_num (4)"},
      {"unit count layout",
       [](ValueMap& d, auto&) {
         // The fifth unit also gets a title and a word count of 0. With the raised unit count
         // alone, their absence would be reported on top of the layout fault.
         auto& m = dictOf(d);
         m["b2_unit_num"] = Value(5);
         m["b2_unitname_5"] = Value("Unit 5");
         m["b2_wordnum_unit5"] = Value(0);
       },
       "dict/b2_unit_num: 5 units have no screen layout"},
      {"count not a number", [](ValueMap& d, auto&) { dictOf(d)["b3_wordnum_unit2"] = Value(2.5); },
       "dict/b3_wordnum_unit2: not an integer"},
      {"homophones not a text", [](ValueMap& d, auto&) { dictOf(d)["b2_hp1_1"] = Value(3); },
       "dict/b2_hp1_1: not a text"},
      {"homophones blank", [](ValueMap& d, auto&) { dictOf(d)["b2_hp1_1"] = Value(" ; "); },
       "dict/b2_hp1_1: no spelling"},
      {"homophone not typable",
       [](ValueMap& d, auto&) { dictOf(d)["b2_hp1_1"] = Value("by;b\xc3\xbcy;b_y"); },
       "dict/b2_hp1_1: \"b\xc3\xbcy\" cannot be typed on the test keyboard", 2},
      {"homophone is the word",
       [](ValueMap& d, auto&) {
         // The word is set to bye so that the second spelling can collide with it: "B ye" is the
         // same once blanks and case are set aside.
         dictOf(d)["b2_en1_1"] = Value("bye");
         dictOf(d)["b2_hp1_1"] = Value("by; B ye");
       },
       "dict/b2_hp1_1: \"B ye\" repeats \"bye\""},
      {"homophone twice", [](ValueMap& d, auto&) { dictOf(d)["b2_hp1_1"] = Value("by;buy;BY"); },
       "dict/b2_hp1_1: \"BY\" repeats \"by\""},
      {"homophones above the count",
       [](ValueMap& d, auto&) { dictOf(d)["b6_hp1_9"] = Value("by"); },
       "dict/b6_hp1_9: word 9 is beyond b6_wordnum_unit1"},
      {"word recording",
       [](ValueMap&, const std::string& res) {
         std::filesystem::remove(res + "/words/b4_w3_2.mp3");
       },
       "b4_w3_2.mp3: missing from the resources"},
      {"word picture",
       [](ValueMap&, const std::string& res) {
         std::filesystem::remove(res + "/words/b1_w1_1.png");
       },
       "b1_w1_1.png: missing from the resources"},
      {"interface picture",
       [](ValueMap&, const std::string& res) {
         std::filesystem::remove(res + "/ui/menu_book7.png");
       },
       "menu_book7.png: interface picture missing"},
  };
  for (const CatalogueCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // Written again in each round because some cases delete a file; otherwise the cases after them
    // would report it too.
    test::writeResources(resources, test::goodCatalogueData());
    ValueMap data = test::goodCatalogueData();
    c.breakIt(data, resources);
    CheckReport r = check(data);
    EXPECT_EQ(r.exitCode(), 1);
    EXPECT_EQ(r.faults.size(), c.faults) << joined(r);
    // Where a case brings several faults, the expected text may stand in whichever of them holds
    // it.
    EXPECT_NE(joined(r).find(c.expected), std::string::npos) << joined(r);
  }
}

TEST_F(CatalogueCheck, FormatRuleAndUnusableInput) {
  // The data under the wrong format number is good, so the single fault can only come from the
  // format.
  ValueMap root{{"metadata", Value(ValueMap{{"format", Value(2)}})},
                {"data", Value(test::goodCatalogueData())}};
  // No resource folder is named here, and the lack of one brings no faults about files.
  CheckReport wrongFormat = checkCatalogue(dir.write("f.plist", test::plistXml(Value(root))));
  EXPECT_EQ(wrongFormat.exitCode(), 1);
  ASSERT_EQ(wrongFormat.faults.size(), 1u);
  EXPECT_NE(wrongFormat.faults[0].find("metadata"), std::string::npos);

  // A missing file and a plist that breaks off give 2 and not 1, because there is no data to try
  // the rules on.
  EXPECT_EQ(checkCatalogue(dir.file("missing.plist")).exitCode(), 2);
  EXPECT_EQ(checkCatalogue(dir.write("junk.plist", "<plist><dict><key>")).exitCode(), 2);
}

// Packs entries into a real archive and checks it by path. No id is passed, so it must come from
// the file name 101.zip. The resources are needed because a page may use a word recording that is
// kept outside the package.
class PackageCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    resources = dir.path() + "res";
    test::writeResources(resources, test::goodCatalogueData());
  }
  CheckReport check(const std::vector<test::ZipFixtureEntry>& entries) {
    std::string path = dir.file("101.zip");
    // The archive of the case before has the same path. It goes first, so that none of its entries
    // can stay in the new one.
    std::filesystem::remove(path);
    std::string error;
    EXPECT_TRUE(test::writeZip(path, entries, error)) << error;
    return checkPackage(path, PackageOptions{std::nullopt, resources});
  }
  test::ScratchDir dir;
  std::string resources;
};

TEST_F(PackageCheck, GoodPackageIsClean) {
  CheckReport r = check(test::packageEntries(101, test::goodPackageDict()));
  EXPECT_EQ(r.exitCode(), 0) << joined(r);
}

// breakIt is called twice for each case, the first time with an empty entry list, so it must cope
// with entries that are not there and with making the same change again. Each case must bring
// exactly one fault.
struct PackageCase {
  const char* rule;
  std::function<void(std::vector<test::ZipFixtureEntry>&, ValueMap&, const std::string&)> breakIt;
  const char* expected;
};

// Removes every entry of that name and does nothing if there is none, which the call with the
// empty list relies on.
void drop(std::vector<test::ZipFixtureEntry>& e, const std::string& name) {
  std::erase_if(e, [&](const test::ZipFixtureEntry& x) { return x.name == name; });
}

TEST_F(PackageCheck, FlagsEachBrokenRuleOnce) {
  // A count beyond its limit brings one fault and not one for each page or region it claims.
  // 1e300, for example, is read as 2147483647 pages, and the check must stop there instead of
  // walking through them.
  const PackageCase cases[] = {
      {"dot-dot entry",
       [](auto& e, auto&, auto&) {
         // The name begins with 101/, so looking at the start alone would take it for an entry of
         // the book's folder.
         e.push_back({"101/../evil.sh", "x"});
       },
       "entry 101/../evil.sh: unsafe name (\"..\" segment)"},
      {"absolute entry",
       [](auto& e, auto&, auto&) {
         e.push_back({"/tmp/evil", "x"});
       },
       "entry /tmp/evil: unsafe name (absolute path)"},
      {"backslash entry",
       [](auto& e, auto&, auto&) {
         e.push_back({"101\\evil", "x"});
       },
       "unsafe name (name holds a backslash)"},
      {"drive letter entry",
       [](auto& e, auto&, auto&) {
         e.push_back({"C:/evil", "x"});
       },
       "unsafe name (drive letter)"},
      {"outside the id folder",
       [](auto& e, auto&, auto&) {
         e.push_back({"102/1.jpg", "x"});
       },
       "entry 102/1.jpg: not under the folder 101/"},
      {"no content dictionary", [](auto& e, auto&, auto&) { drop(e, "101/strings.plist"); },
       "101/strings.plist: missing"},
      {"no dict in it",
       [](auto& e, auto&, auto&) {
         // The good dictionary is dropped first, because two entries of one name would be a fault
         // of their own.
         drop(e, "101/strings.plist");
         e.push_back({"101/strings.plist", test::plistXml(Value(ValueMap{}))});
       },
       "101/strings.plist: no \"dict\" dictionary"},
      {"start after last", [](auto&, ValueMap& d, auto&) { d["page_start_no"] = Value(3); },
       "dict/page_start_no: 3 is after page_num 2"},
      {"word range outside", [](auto&, ValueMap& d, auto&) { d["page_word_end_no"] = Value(5); },
       "dict/page_word_start_no: word pages 2 to 5 are not inside pages 1 to 2"},
      {"page picture missing", [](auto& e, auto&, auto&) { drop(e, "101/2.jpg"); },
       "page 2: picture 101/2.jpg missing"},
      {"page picture broken",
       [](auto& e, auto&, auto&) {
         drop(e, "101/2.jpg");
         e.push_back({"101/2.jpg", "not a jpeg"});
       },
       "page 2: picture 101/2.jpg does not decode"},
      {"page picture declaring 46341 x 46341 (a PNG: it wrote past its buffer)",
       [](auto& e, auto&, auto&) {
         drop(e, "101/2.jpg");
         // The name says .jpg but the bytes are a PNG, and the fault still gives the declared
         // size. 46341 x 46341 is 2147488281, just above 2147483647, so a pixel count in a signed
         // 32-bit int would overflow. The size has to be refused before a buffer is made for it.
         e.push_back({"101/2.jpg", test::pngDeclaring(46341, 46341, 64)});
       },
       "page 2: picture 101/2.jpg does not decode (46341 x 46341 pixels, above the limit of "
       "4096 x 4096)"},
      {"page picture declaring 40000 x 40000 (a JPEG)",
       [](auto& e, auto&, auto&) {
         drop(e, "101/2.jpg");
         e.push_back({"101/2.jpg", test::jpegDeclaring(40000, 40000)});
       },
       "page 2: picture 101/2.jpg does not decode (40000 x 40000 pixels"},
      {"rectangle reversed", [](auto&, ValueMap& d, auto&) { d["page_1_1_x2"] = Value(5.0); },
       "page 1 region 1: rectangle"},
      {"rectangle outside the picture",
       [](auto&, ValueMap& d, auto&) { d["page_1_1_y2"] = Value(121.0); },
       "page 1 region 1: rectangle (10.000000, 10.000000)-(150.000000, 121.000000) leaves"},
      {"rectangle outside under click type 2",
       [](auto&, ValueMap& d, auto&) { d["page_2_1_x2"] = Value(129.0); },
       "page 2 region 1: rectangle"},
      {"click type unknown", [](auto&, ValueMap& d, auto&) { d["page_1_clicktype"] = Value(3); },
       "dict/page_1_clicktype: click type 3 is not 0, 1 or 2"},
      {"corner missing", [](auto&, ValueMap& d, auto&) { d.erase("page_2_1_y1"); },
       "dict/page_2_1_y1: missing"},
      {"default recording missing", [](auto& e, auto&, auto&) { drop(e, "101/1-1.mp3"); },
       "page 1 region 1: recording 101/1-1.mp3 missing"},
      {"named recording missing", [](auto&, ValueMap& d, auto&) { d["file_1_1"] = Value("hello"); },
       "page 1 region 1: recording 101/hello.mp3 missing"},
      {"bare word recording missing",
       [](auto&, ValueMap&, const std::string& res) {
         // This recording is looked up among the resources and not in the archive, so deleting it
         // there breaks a package that is itself unchanged.
         std::filesystem::remove(res + "/words/b1_w1_1.mp3");
       },
       "page 2 region 1: word recording b1_w1_1.mp3 missing from the resources"},
      {"negative first page", [](auto&, ValueMap& d, auto&) { d["page_start_no"] = Value(-1); },
       "dict/page_start_no: negative (-1)"},
      {"negative region count", [](auto&, ValueMap& d, auto&) { d["page_1_num"] = Value(-2); },
       "dict/page_1_num: negative (-2)"},
      {"page count beyond any int", [](auto&, ValueMap& d, auto&) { d["page_num"] = Value(1e300); },
       "dict/page_num: 2147483647 pages"},
      {"catalogue rows beyond the limit",
       [](auto&, ValueMap& d, auto&) { d["catalog_num"] = Value(2147483647); },
       "dict/catalog_num: 2147483647 rows, above the limit of 200"},
      {"regions beyond the limit",
       [](auto&, ValueMap& d, auto&) { d["page_1_num"] = Value(2147483647); },
       "dict/page_1_num: 2147483647 regions, above the limit of 100"},
      {"title font size beyond the limit",
       [](auto&, ValueMap& d, auto&) { d["catalog_name_fontsize"] = Value(2147483647); },
       "dict/catalog_name_fontsize: 2147483647 points, above the limit of 64"},
      {"page number font size beyond the limit",
       [](auto&, ValueMap& d, auto&) { d["catalog_pageno_fontsize"] = Value(65); },
       "dict/catalog_pageno_fontsize: 65 points"},
      {"pages beyond the limit", [](auto&, ValueMap& d, auto&) { d["page_num"] = Value(10001); },
       "dict/page_num: 10001 pages, above the limit of 10000"},
      {"recording name climbing out",
       [](auto&, ValueMap& d, auto&) { d["file_1_1"] = Value("../../settings"); },
       "dict/file_1_1: the recording name leaves the book's folder"},
      {"recording name absolute",
       [](auto&, ValueMap& d, auto&) { d["file_1_1"] = Value("/etc/passwd"); },
       "dict/file_1_1: the recording name leaves the book's folder"},
      {"recording name with a backslash",
       [](auto&, ValueMap& d, auto&) { d["file_2_1"] = Value("..\\w1_1"); },
       "dict/file_2_1: the recording name leaves the book's folder"},
      {"catalogue row to no page",
       [](auto&, ValueMap& d, auto&) { d["catalog_1_pageno"] = Value(9); },
       "dict/catalog_1_pageno: row 1 opens page 9"},
  };
  for (const PackageCase& c : cases) {
    SCOPED_TRACE(c.rule);
    test::writeResources(resources, test::goodCatalogueData());
    ValueMap dict = test::goodPackageDict();
    // The dictionary is packed into an entry when the entries are built, so its changes must be
    // made before that. The first call therefore works on this empty list just to change dict. The
    // second changes the real entries and repeats the dictionary edits to no effect. Deleting a
    // file twice does no harm either, as std::filesystem::remove just returns false for a missing
    // one.
    std::vector<test::ZipFixtureEntry> probe;
    c.breakIt(probe, dict, resources);  // dictionary changes first, then the entries
    std::vector<test::ZipFixtureEntry> entries = test::packageEntries(101, dict);
    c.breakIt(entries, dict, resources);
    CheckReport r = check(entries);
    EXPECT_EQ(r.exitCode(), 1);
    // Stops the test here on a wrong count, because the next line reads the first fault.
    ASSERT_EQ(r.faults.size(), 1u) << joined(r);
    EXPECT_NE(r.faults[0].find(c.expected), std::string::npos) << joined(r);
  }
}

TEST_F(PackageCheck, UnusableInput) {
  EXPECT_EQ(checkPackage(dir.write("101.zip", "no zip"), {}).exitCode(), 2);
  EXPECT_EQ(checkPackage(dir.file("missing.zip"), {}).exitCode(), 2);
  EXPECT_EQ(checkPackage(dir.write("book.zip", "x"), {}).exitCode(), 2);  // no id to check by
  // Bytes in memory have no file name to take an id from, so 101 is passed; the empty input is
  // what makes this unusable.
  EXPECT_EQ(checkPackageBytes("", PackageOptions{101, ""}).exitCode(), 2);
}

// The good package, written byte by byte so each case can add what no zip library writes.
std::vector<test::RawZipEntry> rawPackage() {
  std::vector<test::RawZipEntry> raw;
  for (const auto& e : test::packageEntries(101, test::goodPackageDict())) {
    // 8 is the ZIP method number of deflate. The size and the checksum are those of the unpacked
    // bytes, as the ZIP format asks.
    raw.push_back({e.name, test::deflated(e.bytes), 8, static_cast<std::int64_t>(e.bytes.size()),
                   test::crcOf(e.bytes)});
  }
  return raw;
}

// Goes on one character after each find, so overlapping finds count too. The tests use it to show
// that a fault is reported once and not repeated.
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Archives that passed clean although unpacking them writes through links, keeps another copy
// than the one checked, or fills the disk.
TEST_F(PackageCheck, HostileArchivesAreNamedFaults) {
  // faults is the length of the whole report, while expected must occur in it exactly once.
  const struct {
    const char* rule;
    std::function<void(std::vector<test::RawZipEntry>&)> breakIt;
    const char* expected;
    std::size_t faults;
  } cases[] = {
      {"a link to /etc/passwd",
       [](auto& e) {
         // The entry's bytes are the link's target. The good package leaves this name free, so the
         // link is the only fault.
         e.push_back({"101/1-2.mp3", "/etc/passwd", 0, -1, -1, true});
       },
       "entry 101/1-2.mp3: a symbolic link", 1},
      {"a file written through a linked folder",
       [](auto& e) {
         e.push_back({"101/etc", "/etc", 0, -1, -1, true});
         // Two faults are due: the link itself and this file, whose path runs through it.
         e.push_back({"101/etc/cron.d/job", "* * * * * root sh"});
       },
       "entry 101/etc/cron.d/job: lies under the symbolic link 101/etc", 2},
      {"two entries of one name",
       [](auto& e) {
         // The good package already holds this name, so one more entry makes two.
         e.push_back({"101/1-1.mp3", "the second copy, which unzip -o keeps"});
       },
       "entry 101/1-1.mp3: stored 2 times", 1},
      {"100,000 copies of one entry",
       [](auto& e) {
         // The copies are reported together as one fault with their number, so the report does not
         // grow with the archive.
         for (int i = 0; i < 100000; ++i) e.push_back({"101/copy.mp3", "x"});
       },
       "entry 101/copy.mp3: stored 100000 times", 1},
      {"a 4 GiB entry nothing references",
       [](auto& e) {
         // The entry declares 4 x 2^30 = 4294967296 bytes while its packed data is tiny. The size
         // limit applies although no page uses the entry. The ll matters: the shift would overflow
         // a 32-bit int.
         e.push_back({"101/unused.bin", test::deflated("zeros"), 8, 4ll << 30});
       },
       "entry 101/unused.bin is larger than 67108864 bytes", 1},
      {"a bzip2 page picture",
       [](auto& e) {
         // The good picture goes first, or the name would be stored twice. 12 is the ZIP method
         // number of bzip2. The bytes need not be real bzip2 data, since the fault is about the
         // method.
         std::erase_if(e, [](const auto& x) { return x.name == "101/2.jpg"; });
         e.push_back({"101/2.jpg", "BZh91AY&SY not really", 12, 28870});
       },
       "page 2: entry 101/2.jpg is compressed with method 12 (bzip2), which is not supported", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    std::vector<test::RawZipEntry> entries = rawPackage();
    // The unchanged archive must pass first, so that a fault found afterwards comes from the break
    // and not from the way the raw archive is written.
    ASSERT_EQ(checkPackageBytes(test::rawZip(entries), {101, resources}).exitCode(), 0);
    c.breakIt(entries);
    CheckReport r = checkPackageBytes(test::rawZip(entries), {101, resources});
    EXPECT_EQ(r.exitCode(), 1) << r.why;
    EXPECT_EQ(r.faults.size(), c.faults) << joined(r);
    EXPECT_EQ(countOf(joined(r), c.expected), 1u) << joined(r);
  }
}

// 10,000 pages whose entries all point at one picture's bytes: each page used to inflate the
// same data again. Each sharing entry is named and not read.
TEST_F(PackageCheck, EntriesSharingTheirDataAreRefused) {
  // 10000 pages is exactly the page limit, so the count brings no fault. The 9999 other entries
  // are each reported against 101/10000.jpg, which is itself left out of the report.
  CheckReport r = checkPackageBytes(test::sharedPagesPackage(10000), {101, resources});
  EXPECT_EQ(r.exitCode(), 1);
  EXPECT_EQ(countOf(joined(r), ": its data overlaps that of entry 101/10000.jpg"), 9999u);
  EXPECT_EQ(r.faults.size(), 9999u) << "nothing else: page 10000 itself is whole";
}

TEST_F(PackageCheck, AnArchiveMissingItsLastByteIsRefused) {
  // A ZIP archive closes with its end record, so a lost last byte spoils the archive as a whole.
  // The result is 2 with a reason, not a list of faults.
  const std::string whole = test::rawZip(rawPackage());
  ASSERT_EQ(checkPackageBytes(whole, {101, resources}).exitCode(), 0);
  CheckReport r = checkPackageBytes(whole.substr(0, whole.size() - 1), {101, resources});
  EXPECT_EQ(r.exitCode(), 2);
  EXPECT_NE(r.why.find("cut short"), std::string::npos) << r.why;
  // The same bytes go through a file as well, since checkPackage has to pass the reason on.
  const std::string path = dir.write("101.zip", whole.substr(0, whole.size() - 1));
  EXPECT_NE(checkPackage(path, {std::nullopt, resources}).why.find("cut short"), std::string::npos);
}

// What the zip tool writes with -fz: every entry carries Zip64 sizes.
TEST_F(PackageCheck, Zip64PackageFromTheZipToolIsClean) {
  for (const auto& e : test::packageEntries(101, test::goodPackageDict())) {
    // Names ending in a slash are folders without bytes; the folders that files need are made
    // below from their paths.
    if (e.name.back() == '/') continue;
    std::filesystem::create_directories(
        std::filesystem::path(dir.file("src/" + e.name)).parent_path());
    dir.write("src/" + e.name, e.bytes);
  }
  std::string log;
  // The program runs inside src, so the stored names begin with 101/ as the checker demands. The
  // test needs a zip program on the machine, and its output is shown if it fails.
  ASSERT_EQ(test::runProgram({"zip", "-q", "-fz", "-r", dir.file("101.zip"), "101"}, &log,
                             dir.file("src")),
            0)
      << log;
  CheckReport r = checkPackage(dir.file("101.zip"), {std::nullopt, resources});
  EXPECT_EQ(r.exitCode(), 0) << r.why << joined(r);
}

}  // namespace
}  // namespace wf::checker
