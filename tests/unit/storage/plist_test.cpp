/*
 * Checks how property list text turns into Value trees and what is refused. Many cases go through
 * wrap, which adds the header and the plist element, and parseValue, which also expects success
 * and hands back the root. Refusals are judged by the whole PlistResult: ok is false, an error
 * text is set and the root is null. The later tests read a catalogue in plistlib's layout, from
 * memory and from disk, and compare it through expectPlistlibCatalogue.
 */
#include "engine/storage/plist.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The body should hold exactly one value, since parsePlist refuses an empty plist element and one
// with two values.
std::string wrap(const std::string& body) {
  return std::string(kHead) + "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

Value parseValue(const std::string& body) {
  PlistResult r = parsePlist(wrap(body));
  // A failed parse is recorded without stopping, since ASSERT cannot be used in a function that
  // returns a value; the caller then goes on with whatever root came back.
  EXPECT_TRUE(r.ok) << body << ": " << r.error;
  return r.root;
}

TEST(Plist, ReadsEveryValueKind) {
  Value root = parseValue(R"(<dict>
    <key>s</key>   <string>hello</string>
    <key>i</key>   <integer>-42</integer>
    <key>r</key>   <real>2.5</real>
    <key>t</key>   <true/>
    <key>f</key>   <false/>
    <key>d</key>   <date>2024-01-02T03:04:05Z</date>
    <key>b</key>   <data>aGVsbG8=</data>
    <key>a</key>   <array><integer>1</integer><string>two</string><dict/></array>
    <key>m</key>   <dict><key>inner</key><string>x</string></dict>
  </dict>)");
  const ValueMap& m = root.asValueMap();
  ASSERT_EQ(m.size(), 9u);
  EXPECT_EQ(m.at("s"), Value("hello"));
  EXPECT_EQ(m.at("i"), Value(-42));
  EXPECT_EQ(m.at("r"), Value(2.5));
  EXPECT_EQ(m.at("t"), Value(true));
  EXPECT_EQ(m.at("f"), Value(false));
  // Dates stay as their text and data stays in its base64 form; neither is decoded.
  EXPECT_EQ(m.at("d"), Value("2024-01-02T03:04:05Z"));
  EXPECT_EQ(m.at("b"), Value("aGVsbG8="));
  EXPECT_EQ(m.at("a"), Value(ValueVector{Value(1), Value("two"), Value(ValueMap{})}));
  EXPECT_EQ(m.at("m"), Value(ValueMap{{"inner", Value("x")}}));
}

struct TextCase {
  const char* body;
  const char* expected;
};

// White space inside a string counts as content, even when it is all there is, while comments
// vanish and the text around them joins up. A carriage return and line feed pair becomes one line
// feed, as XML requires.
TEST(Plist, StringTextAsWritten) {
  const TextCase cases[] = {
      {"<string> </string>", " "},
      {"<string>\n\t </string>", "\n\t "},
      {"<string></string>", ""},
      {"<string/>", ""},
      {"<string>  padded  </string>", "  padded  "},
      {"<string>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;</string>", "a & b <c> \"d\" 'e'"},
      {"<string>&#65;&#x42;</string>", "AB"},
      {"<string><![CDATA[<not> &amp; markup]]></string>", "<not> &amp; markup"},
      {"<string>a<![CDATA[b]]>c</string>", "abc"},
      {"<string>a<!-- hidden -->b</string>", "ab"},
      {"<string>\xe8\x8b\xb9\xe6\x9e\x9c</string>", "\xe8\x8b\xb9\xe6\x9e\x9c"},
      {"<string>line1\r\nline2</string>", "line1\nline2"},
      // Undeclared entities are not expanded; they read as the literal text.
      {"<string>&nbsp;</string>", "&nbsp;"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(parseValue(c.body), Value(c.expected)) << c.body;
  }
}

// Values outside the int range stop at its nearest end instead of wrapping or failing, however
// many digits there are. Hexadecimal works too: 0x1F is 1 * 16 + 15 = 31.
TEST(Plist, IntegersClampToIntRange) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"0", 0},
      {"12", 12},
      {" 7 ", 7},
      {"+3", 3},
      {"-0", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
      {"0x1F", 31},
      {"0xFFFFFFFFFF", INT_MAX},
  };
  for (const auto& c : cases) {
    std::string body = std::string("<integer>") + c.text + "</integer>";
    EXPECT_EQ(parseValue(body), Value(c.expected)) << c.text;
  }
}

// The truncated case keeps 150 characters, 142 of header and 8 more, so it ends inside the plist
// start tag.
TEST(Plist, MalformedInputIsRefused) {
  const struct {
    const char* name;
    // A std::string with an explicit length lets the binary case carry its zero byte: eight
    // characters, the zero and three more bytes make 12.
    std::string xml;
  } cases[] = {
      {"empty", ""},
      {"whitespace", "   \n"},
      {"not xml", "hello world, no markup here"},
      {"binary", std::string("bplist00\0\x01\x02\xff", 12)},
      {"truncated", wrap("<dict><key>a</key><string>x</string>").substr(0, 150)},
      {"unclosed", std::string(kHead) + "<plist><dict><key>a</key><string>x</string>"},
      {"xml but not plist", "<html><body>hi</body></html>"},
      {"empty plist", wrap("")},
      {"two values", wrap("<string>a</string><string>b</string>")},
      {"two roots", wrap("<string>a</string>") + "<plist/>"},
      {"key without value at end", wrap("<dict><key>a</key></dict>")},
      {"key followed by key", wrap("<dict><key>a</key><key>b</key><string>x</string></dict>")},
      {"value without key", wrap("<dict><string>x</string></dict>")},
      {"unknown element", wrap("<dict><key>a</key><float>1</float></dict>")},
      {"element in string", wrap("<string>a<b/>c</string>")},
      {"text in dict", wrap("<dict>stray<key>a</key><string>x</string></dict>")},
      {"text in array", wrap("<array>stray</array>")},
      {"bad integer", wrap("<integer>12abc</integer>")},
      {"empty integer", wrap("<integer></integer>")},
      {"bad real", wrap("<real>1.5x</real>")},
      {"text in true", wrap("<true>yes</true>")},
  };
  for (const auto& c : cases) {
    PlistResult r = parsePlist(c.xml);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    // Nothing of a half-read tree may come back, so the root is null even when the fault is near
    // the end of the text.
    EXPECT_TRUE(r.root.isNull()) << c.name;
  }
}

// Even levels are dictionaries and odd ones arrays, so nested(3) gives a dictionary holding an
// array holding a dictionary with the leaf. Closing runs backwards, because the last container
// opened has to be closed first.
std::string nested(int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) open += i % 2 ? "<array>" : "<dict><key>k</key>";
  for (int i = levels - 1; i >= 0; --i) close += i % 2 ? "</array>" : "</dict>";
  // The innermost container must hold a value for a dict's key.
  return wrap(open + "<string>leaf</string>" + close);
}

TEST(Plist, NestingIsBoundedAt256Levels) {
  // Only containers count towards the limit: with 256 of them, the plist element around and the
  // string inside add nothing.
  EXPECT_TRUE(parsePlist(nested(256)).ok);
  PlistResult deep = parsePlist(nested(257));
  EXPECT_FALSE(deep.ok);
  EXPECT_NE(deep.error.find("deeper"), std::string::npos) << deep.error;
  EXPECT_FALSE(parsePlist(nested(300)).ok);
  // Far beyond any stack a recursive walk could survive.
  EXPECT_FALSE(parsePlist(nested(200000)).ok);
}

TEST(Plist, DeclaredEntitiesAreNeverExpanded) {
  // Entity c names b 16 times and b names a 16 times, so expanding it would make 16 * 16 = 256
  // copies of a.
  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE plist [\n"
      "  <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
      "  <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      "  <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      "]>\n"
      "<plist><string>&c;</string></plist>\n";
  PlistResult r = parsePlist(xml);
  // Either refused or read literally; never the 13,056 characters of the expansion.
  if (r.ok) {
    EXPECT_EQ(r.root, Value("&c;"));
  } else {
    EXPECT_TRUE(r.root.isNull());
  }
}

TEST(Plist, DuplicateKeyKeepsTheLastValue) {
  Value root =
      parseValue("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>");
  EXPECT_EQ(root.asValueMap().at("a"), Value(2));
}

TEST(Plist, HandWrittenLayoutWithCommentsAndOddSpacing) {
  // Mixes tabs, single quotes, Windows line endings and comments before, inside and after the root
  // element. White space between elements is not stray text, so the dictionary and the array that
  // hold nothing else read as empty.
  std::string xml =
      "<?xml version='1.0'?>\r\n<!-- a catalogue written by hand -->\r\n"
      "<plist version='1.0'>\r\n  <!-- top -->\r\n<dict>\r\n"
      "\t<key>name</key>\r\n\t<!-- between key and value -->\r\n\t<string>x</string>\r\n"
      "  <key>empty</key><dict>\r\n  </dict>\r\n"
      "  <key>list</key><array>  </array>\r\n"
      "</dict>\r\n</plist>\r\n<!-- trailing -->\r\n";
  PlistResult r = parsePlist(xml);
  ASSERT_TRUE(r.ok) << r.error;
  const ValueMap& m = r.root.asValueMap();
  EXPECT_EQ(m.at("name"), Value("x"));
  EXPECT_EQ(m.at("empty"), Value(ValueMap{}));
  EXPECT_EQ(m.at("list"), Value(ValueVector{}));
}

// What Python's plistlib writes for a small catalogue (kept literally for machines without it).
const char* kPlistlibOutput = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>data</key>
	<dict>
		<key>book1_id</key>
		<integer>105</integer>
		<key>book1_name</key>
		<string>Book &amp; One</string>
		<key>dict</key>
		<dict>
			<key>b1_unit_num</key>
			<string>12</string>
		</dict>
		<key>space</key>
		<string> </string>
	</dict>
	<key>metadata</key>
	<dict>
		<key>format</key>
		<integer>1</integer>
	</dict>
</dict>
</plist>
)";

void expectPlistlibCatalogue(const PlistResult& r) {
  // ASSERT leaves only this helper on failure, which keeps the lookups below from running on a
  // null root; the calling test goes on.
  ASSERT_TRUE(r.ok) << r.error;
  const ValueMap& data = r.root.asValueMap().at("data").asValueMap();
  EXPECT_EQ(data.at("book1_id"), Value(105));
  EXPECT_EQ(data.at("book1_name"), Value("Book & One"));
  // The document holds this number as a string, so it is read through asInt.
  EXPECT_EQ(data.at("dict").asValueMap().at("b1_unit_num").asInt(), 12);
  EXPECT_EQ(data.at("space"), Value(" "));
  EXPECT_EQ(r.root.asValueMap().at("metadata").asValueMap().at("format"), Value(1));
}

TEST(Plist, ReadsPlistlibOutput) {
  expectPlistlibCatalogue(parsePlist(kPlistlibOutput));
}

TEST(Plist, ByteOrderMarkOfAHandEditedFileIsSkipped) {
  expectPlistlibCatalogue(parsePlist(std::string("\xef\xbb\xbf") + kPlistlibOutput));
}

TEST(Plist, ReadsFreshPlistlibOutputWhenPythonIsPresent) {
  // The shell's test command gives 0 only if the interpreter exists and may be run; elsewhere the
  // literal text above still covers the format.
  if (std::system("test -x /usr/bin/python3") != 0) GTEST_SKIP() << "no /usr/bin/python3";
  test::ScratchDir dir;
  std::string path = dir.file("py.plist");
  // The script stands in single quotes for the shell, so it uses only double quotes inside; the
  // path follows as its first argument.
  std::string cmd =
      "/usr/bin/python3 -c 'import plistlib,sys; plistlib.dump({\"metadata\": {\"format\": 1}, "
      "\"data\": {\"book1_id\": 105, \"book1_name\": \"Book & One\", \"dict\": "
      "{\"b1_unit_num\": \"12\"}, \"space\": \" \"}}, open(sys.argv[1], \"wb\"))' " +
      path;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  expectPlistlibCatalogue(readPlistFile(path));
}

TEST(Plist, FileReading) {
  test::ScratchDir dir;
  std::string good = dir.write("good.plist", kPlistlibOutput);
  EXPECT_TRUE(readPlistFile(good).ok);
  EXPECT_EQ(readPlistMap(good).count("metadata"), 1u);

  PlistResult missing = readPlistFile(dir.file("absent.plist"));
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("absent.plist"), std::string::npos);
  EXPECT_FALSE(readPlistFile(dir.path()).ok) << "a folder is not a file";
  EXPECT_TRUE(readPlistMap(dir.file("absent.plist")).empty());

  std::string array = dir.write("array.plist", wrap("<array><string>x</string></array>"));
  EXPECT_TRUE(readPlistFile(array).ok);
  // An array is a valid root for readPlistFile, but a map cannot express it, so readPlistMap gives
  // an empty one, the same answer as for an absent file.
  EXPECT_TRUE(readPlistMap(array).empty()) << "the root is not a dictionary";
}

}  // namespace
}  // namespace wf::engine
