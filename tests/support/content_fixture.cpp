/*
 * Builds sample content for tests: a full catalogue, a small textbook package, a resources folder
 * and an archive whose pages share one picture. The data starts as value maps, so a test can
 * change or erase a key before plistXml turns the map into a property list. packageEntries adds
 * pictures and a recording around such a map, and sharedPagesPackage reuses its property list
 * entry for a raw archive. Failures to make a picture or an empty file are reported through gtest
 * expectations, which let the test run on.
 */
#include "support/content_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/content_keys.h"
#include "content/interface_pictures.h"
#include "engine/storage/plist.h"
#include "support/raw_zip.h"
#include "tools/checker/catalogue_check.h"

namespace wf::test {

namespace {

using engine::Value;
using engine::ValueMap;

// Works on one character at a time, so an ampersand it has just written is not escaped again:
// "a<b" becomes "a&lt;b", and a given "&lt;" becomes "&amp;lt;".
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// Appends to out and calls itself for each map entry, so nested maps become nested dict elements.
// Types without a case of their own are written as text.
void emit(const Value& v, std::string& out) {
  switch (v.type()) {
    case Value::Type::Map:
      out += "<dict>";
      for (const auto& [k, e] : v.asValueMap()) {
        out += "<key>" + escape(k) + "</key>";
        emit(e, out);
      }
      out += "</dict>\n";
      break;
    case Value::Type::Int:
      out += "<integer>" + v.asString() + "</integer>";
      break;
    case Value::Type::Float:
      out += "<real>" + v.asString() + "</real>";
      break;
    case Value::Type::Bool:
      // A property list states a boolean by the element's name, with no content.
      out += v.asBool() ? "<true/>" : "<false/>";
      break;
    default:
      out += "<string>" + escape(v.asString()) + "</string>";
      break;
  }
}

// Opening for output creates the file, or empties one that is there; nothing is written to it.
void touch(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  EXPECT_TRUE(out.good()) << path;
}

}  // namespace

std::string plistXml(const Value& root) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  emit(root, out);
  return out + "</plist>\n";
}

std::string jpegBytes(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  EXPECT_NE(s, nullptr);
  if (s == nullptr) return "";
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 180, 40));
  // SDL writes into this fixed block and cannot enlarge it, so it has room for the raw pixels plus
  // 4096 bytes: 61696 for a 160 x 120 picture.
  std::string buf(static_cast<std::size_t>(width) * height * 3 + 4096, '\0');
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  int rc = IMG_SaveJPG_RW(s, rw, 0, 80);
  // The write position is the length of the JPEG. It must be read before the close; the 0 passed
  // to the save call keeps the stream open until then.
  Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  EXPECT_EQ(rc, 0) << IMG_GetError();
  buf.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  return buf;
}

// Books 1 to 8 get the ids 101 to 108. Word keys join book, unit and word, so word 1 of unit 2 in
// book 3 has its English text under "b3_en2_1", with the value "word2_1".
ValueMap goodCatalogueData() {
  ValueMap data;
  for (const char* k : checker::kCatalogueTextKeys) {
    data[k] = Value(std::string("文字 ") + k);
  }
  ValueMap dict;
  for (int n = 1; n <= 8; ++n) {
    std::string b = std::string("b").append(std::to_string(n));
    data["book" + std::to_string(n) + "_id"] = Value(100 + n);
    data["book" + std::to_string(n) + "_name"] = Value("第" + std::to_string(n) + "册");
    for (const char* f : checker::kFontSizeKeyTails) {
      dict[b + f] = Value(20);
    }
    dict[b + "_unit_num"] = Value(std::string("4"));  // integers may be written as text
    for (int u = 1; u <= 4; ++u) {
      dict[b + "_unitname_" + std::to_string(u)] = Value("Unit " + std::to_string(u));
      dict[b + "_wordnum_unit" + std::to_string(u)] = Value(2);
      for (int w = 1; w <= 2; ++w) {
        std::string tail = std::to_string(u) + "_" + std::to_string(w);
        dict[b + "_en" + tail] = Value("word" + tail);
        dict[b + "_cn" + tail] = Value("词" + tail);
        dict[b + "_yb" + tail] = Value("wɜːd");
      }
    }
  }
  data["dict"] = Value(dict);
  return data;
}

std::string catalogueXml(const ValueMap& data) {
  ValueMap root;
  root["metadata"] = Value(ValueMap{{"format", Value(1)}});
  root["data"] = Value(data);
  return plistXml(Value(root));
}

// page_num holds the number of the last page, as sharedPagesPackage also sets it. Both regions lie
// inside the 160 x 120 pictures that packageEntries adds.
ValueMap goodPackageDict() {
  return ValueMap{
      {"page_start_no", Value(1)},      {"page_num", Value(2)},
      {"page_word_start_no", Value(2)}, {"page_word_end_no", Value(2)},
      {"page_1_num", Value(1)},         {"page_1_clicktype", Value(0)},
      {"page_1_1_x1", Value(10.0)},     {"page_1_1_y1", Value(10.0)},
      {"page_1_1_x2", Value(150.0)},    {"page_1_1_y2", Value(40.0)},
      {"page_1_1_cn", Value("你好")},   {"page_2_num", Value(1)},
      {"page_2_clicktype", Value(2)},   {"page_2_1_x1", Value(0.0)},
      {"page_2_1_y1", Value(0.0)},      {"page_2_1_x2", Value(128.0)},
      {"page_2_1_y2", Value(90.0)},     {"file_2_1", Value("w1_1")},
      {"catalog_num", Value(1)},        {"catalog_1_name", Value("Unit 1")},
      {"catalog_1_pageno", Value(1)},
  };
}

// The files are the same whatever dict says: a test that changes page numbers there gets a package
// whose pictures are still 1.jpg and 2.jpg.
std::vector<ZipFixtureEntry> packageEntries(int id, const ValueMap& dict) {
  std::string top = std::to_string(id) + "/";
  std::string jpeg = jpegBytes(160, 120);
  return {
      {top, ""},
      {top + "strings.plist", plistXml(Value(ValueMap{{"dict", Value(dict)}}))},
      {top + "1.jpg", jpeg},
      {top + "2.jpg", jpeg},
      {top + "1-1.mp3", "ID3 not really audio"},
  };
}

void writeResources(const std::string& dir, const ValueMap& catalogueData) {
  for (const char* sub : {"ui", "words", "sounds"}) {
    std::string path = dir + "/" + sub;
    std::filesystem::create_directories(path);
  }
  std::ofstream(dir + "/strings.plist") << catalogueXml(catalogueData);
  // Makes the files for 8 books of 4 units with 2 words, such as "b3_w2_1.mp3", to match
  // goodCatalogueData; the map passed in does not change which are made.
  for (int n = 1; n <= 8; ++n) {
    for (int u = 1; u <= 4; ++u) {
      for (int w = 1; w <= 2; ++w) {
        std::string base = std::string("b").append(std::to_string(n)).append("_w");
        base.append(std::to_string(u)).append("_").append(std::to_string(w));
        touch(dir + "/words/" + base + ".mp3");
        touch(dir + "/words/" + base + ".png");
      }
    }
  }
  for (const std::string& name : interfacePictureNames()) touch(dir + "/ui/" + name);
}

std::string sharedPagesPackage(int pages) {
  engine::ValueMap dict = goodPackageDict();
  dict["page_start_no"] = engine::Value(10000);
  // The last page's number: 3 pages run from 10000 to 10002.
  dict["page_num"] = engine::Value(10000 + pages - 1);
  for (const char* k :
       {"page_word_start_no", "page_word_end_no", "page_1_num", "page_2_num", "catalog_num"})
    dict.erase(k);
  std::vector<RawZipEntry> entries;
  for (const auto& e : packageEntries(101, dict)) {
    if (e.name == "101/strings.plist") entries.push_back({e.name, e.bytes});
  }
  // A JPEG ends at its own end marker, so the zeros behind it leave the picture intact. They bring
  // the unpacked size above 1 MiB yet deflate to very little.
  const std::string picture = jpegBytes(160, 120) + std::string(1 << 20, '\0');
  entries.push_back({"101/10000.jpg", deflated(picture), 8,
                     static_cast<std::int64_t>(picture.size()), crcOf(picture)});
  // An index stays valid while push_back grows the vector, which a reference would not. Here it is
  // 1, after the property list at 0.
  const int first = static_cast<int>(entries.size()) - 1;
  for (int p = 10001; p < 10000 + pages; ++p) {
    RawZipEntry copy = entries[static_cast<std::size_t>(first)];
    copy.name = "101/" + std::to_string(p) + ".jpg";
    copy.sharesLocalHeaderOf = first;
    entries.push_back(copy);
  }
  return rawZip(entries);
}

}  // namespace wf::test
