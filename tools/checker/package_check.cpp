/*
 * Checks a book package, a zip whose content lies under a folder named by the book id, and gathers
 * the faults in a CheckReport. The two public functions settle the id and open the archive, then
 * PackageWalk does the work. It judges entry names, links, copies and overlapping data before it
 * inflates anything, then follows strings.plist to the pages, their pictures, click regions and
 * recordings, and last inflates what nothing referred to. All reads go through one method that
 * keeps a budget for the whole package, and entries refused by the overlap check are not read.
 */
#include "tools/checker/package_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/package_dictionary.h"
#include "engine/storage/configuration.h"
#include "engine/storage/plist.h"
#include "engine/storage/zip_archive.h"
#include "tools/checker/catalogue_check.h"
#include "tools/checker/picture_probe.h"
#include "tools/checker/resource_folder.h"

namespace wf::checker {

namespace {

using engine::Value;
using engine::ValueMap;

// Picture pixels per region unit for each click type: type 2 regions are drawn on a grid
// smaller than the picture by the factors the reader scales them up with.
bool checkedClickScale(int type, double& sx, double& sy) {
  // Other types are turned away before clickScale() is asked, and sx and sy then keep the values
  // the caller gave them.
  if (type < 0 || type > 2) return false;
  sx = wf::clickScale(type).x;
  sy = wf::clickScale(type).y;
  return true;
}

std::string pageKey(int p, const char* tail) {
  return "page_" + std::to_string(p) + tail;
}
// regionKey(12, 3, "_x1") gives "page_12_3_x1"; pageKey(12, "_num") gives "page_12_num".
std::string regionKey(int p, int n, const char* tail) {
  return "page_" + std::to_string(p) + "_" + std::to_string(n) + tail;
}

// The shelf index of the book with this content id in the resources' catalogue, or 0.
int bookIndexFor(const std::string& resourcesDir, int id) {
  engine::Configuration config;
  std::string error;
  // A catalogue that does not load gives 0, the same answer as an id no book has; 0 is free for
  // this because the shelf counts from 1.
  if (!config.loadCatalogue(resourcesDir + "/strings.plist", error)) return 0;
  for (int n = 1; n <= kShelfBooks; ++n) {
    if (config.getInt("book" + std::to_string(n) + "_id") == id) return n;
  }
  return 0;
}

// One pass over one package. options.id must hold a value, since the constructor dereferences it,
// and the archive, options and report are kept by reference and must outlive the walk.
class PackageWalk {
 public:
  PackageWalk(engine::ZipArchive& zip, const PackageOptions& options, CheckReport& report)
      : zip_(zip),
        options_(options),
        report_(report),
        top_(std::to_string(*options.id) + "/"),
        read_(zip.entries().size(), false),
        refused_(zip.entries().size(), false) {
    // Looked up per page and per region: one index keeps the walk linear in the entries.
    for (std::size_t i = 0; i < zip_.entries().size(); ++i)
      index_.emplace(zip_.entries()[i].name, i);
  }

  // The order matters: checkOverlaps() fills refused_, which read() consults, so it precedes every
  // read. checkUnreadEntries() comes last because it takes what the content walk has not marked in
  // read_.
  void run() {
    checkNames();
    checkLinksAndCopies();
    checkOverlaps();
    walkContent();
    checkUnreadEntries();
  }

 private:
  void walkContent() {
    auto plist = entry(top_ + "strings.plist");
    if (!plist) {
      report_.fault(top_ + "strings.plist: missing");
      return;
    }
    std::string bytes, error;
    if (!read(*plist, bytes, error)) {
      // An empty error means that read() has already put the reason in the report; the other
      // callers follow the same rule to avoid reporting twice.
      if (!error.empty()) report_.fault(top_ + "strings.plist: " + error);
      return;
    }
    engine::PlistResult r = engine::parsePlist(bytes);
    const Value* dict = nullptr;
    if (r.ok && r.root.type() == Value::Type::Map) {
      auto it = r.root.asValueMap().find("dict");
      if (it != r.root.asValueMap().end() && it->second.type() == Value::Type::Map) {
        dict = &it->second;
      }
    }
    if (dict == nullptr) {
      report_.fault(top_ + "strings.plist: " + (r.ok ? "no \"dict\" dictionary" : r.error));
      return;
    }
    // dict_ points into r, a local of this method, so it is valid only until walkContent()
    // returns. The page checks that use it are therefore called from here.
    dict_ = &dict->asValueMap();
    // The app reads no more than these; a package beyond them would not show whole.
    for (const LimitFault& f : dictionaryLimitFaults(*dict_))
      report_.fault("dict/" + f.key + ": " + f.why);
    checkPages();
  }

  // Writes a NUL byte as the two characters \0. Fault lines are printed as C strings, and a raw
  // NUL in an entry name would cut the line short.
  static std::string shown(const std::string& name) {
    std::string out;
    for (char c : name) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
  }

  // Reads an entry once within the package's inflation budget. False with an empty error when
  // the failure is already reported (an overlapping entry, the budget spent).
  bool read(std::size_t i, std::string& bytes, std::string& error) {
    error.clear();
    // Marked before the attempt, so an entry that fails is not tried and reported again by
    // checkUnreadEntries().
    read_[i] = true;
    if (refused_[i]) return false;
    const std::uint64_t used = zip_.inflatedBytes();
    // Tested before subtracting, because the values are unsigned and a total past the cap would
    // wrap round to a huge remainder.
    const std::uint64_t left = used >= kMaxPackageBytes ? 0 : kMaxPackageBytes - used;
    const engine::ZipEntry& e = zip_.entries()[i];
    // An entry that is within its own cap but declares more than is left is a matter of the
    // budget: with 10 bytes left, a declared size of 12 ends here without inflating. An entry over
    // its own cap goes on to readEntry(), which is given the limit.
    if (e.size <= kMaxEntryBytes && e.size > left) {
      budgetSpent();
      return false;
    }
    if (zip_.readEntry(i, std::min(kMaxEntryBytes, left), bytes, error)) return true;
    // If the failed read used up the budget, the budget fault replaces the entry's own error;
    // clearing the text tells the caller that it has been reported.
    if (zip_.inflatedBytes() >= kMaxPackageBytes) {
      error.clear();
      budgetSpent();
    }
    return false;
  }

  void budgetSpent() {
    // Later reads may hit the budget again, but the fault is written once. The flag also ends the
    // loop in checkUnreadEntries().
    if (budgetReported_) return;
    budgetReported_ = true;
    report_.fault("package: its entries inflate to more than " + std::to_string(kMaxPackageBytes) +
                  " bytes in all; the rest is not read");
  }

  // Unpacking writes a link and then follows it (to /etc/passwd, or through a linked folder);
  // two entries of one name leave whichever the unpacker keeps, not the one checked.
  void checkLinksAndCopies() {
    std::unordered_map<std::string, std::size_t> copies;
    std::unordered_set<std::string> links;
    for (const engine::ZipEntry& e : zip_.entries()) {
      // Comparing with exactly 2 lists a name once however many copies follow. The faults are
      // written after the loop, when the counts are final.
      if (++copies[e.name] == 2) duplicated_.push_back(e.name);
      if (e.isSymlink) {
        report_.fault("entry " + shown(e.name) + ": a symbolic link");
        // A trailing slash is dropped so that the stored name can equal a folder prefix, which is
        // cut off before its slash below.
        links.insert(e.name.back() == '/' ? e.name.substr(0, e.name.size() - 1) : e.name);
      }
    }
    for (const std::string& name : duplicated_) {
      report_.fault("entry " + shown(name) + ": stored " + std::to_string(copies[name]) +
                    " times (unpacking keeps one, not necessarily the one read)");
    }
    if (links.empty()) return;
    for (const engine::ZipEntry& e : zip_.entries()) {
      for (std::size_t slash = e.name.find('/'); slash != std::string::npos;
           slash = e.name.find('/', slash + 1)) {
        // For "7/a/b.jpg" the prefixes "7" and "7/a" are looked up. A slash that ends the name is
        // passed over, so a link stored as "7/a/" does not count as lying under itself.
        if (slash + 1 < e.name.size() && links.count(e.name.substr(0, slash))) {
          report_.fault("entry " + shown(e.name) + ": lies under the symbolic link " +
                        shown(e.name.substr(0, slash)));
          // The outermost link is enough; without this an entry below nested links would be
          // reported for each of them.
          break;
        }
      }
    }
  }

  // Entries whose compressed bytes overlap another's would make every page re-inflate the
  // same data; each is refused and only the first of them is read.
  void checkOverlaps() {
    struct Span {
      std::uint64_t begin, end;
      std::size_t index;
    };
    std::vector<Span> spans;
    for (std::size_t i = 0; i < zip_.entries().size(); ++i) {
      const engine::ZipEntry& e = zip_.entries()[i];
      // An entry without data occupies no bytes and cannot overlap another.
      if (e.compressedSize == 0) continue;
      std::uint64_t offset = 0;
      std::string error;
      if (!zip_.dataOffset(i, offset, error)) {
        report_.fault("entry " + shown(e.name) + ": " + error);
        // An entry whose data cannot be located is refused as well, so that read() does not report
        // it a second time.
        refused_[i] = true;
        continue;
      }
      spans.push_back({offset, offset + e.compressedSize, i});
    }
    // Of entries starting together, the one first in the archive is kept.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
      return a.begin != b.begin ? a.begin < b.begin : a.index < b.index;
    });
    const Span* reaching = nullptr;  // the span reaching furthest so far
    for (const Span& span : spans) {
      // Spans are half open: data at 100 to 200 followed by data from 200 on only touches and
      // passes.
      if (reaching != nullptr && span.begin < reaching->end) {
        report_.fault("entry " + shown(zip_.entries()[span.index].name) +
                      ": its data overlaps that of entry " +
                      shown(zip_.entries()[reaching->index].name));
        refused_[span.index] = true;
      }
      // A refused span still counts for its reach. With 0-100, 50-300 and 200-250, the second is
      // refused but becomes the furthest, and the third is then refused against it; comparing with
      // the first alone would let it pass.
      if (reaching == nullptr || span.end > reaching->end) reaching = &span;
    }
  }

  // Unpacking writes every entry, referenced or not, so each is inflated here under the same
  // caps as the rest.
  void checkUnreadEntries() {
    for (std::size_t i = 0; i < zip_.entries().size(); ++i) {
      const engine::ZipEntry& e = zip_.entries()[i];
      if (read_[i] || refused_[i] || e.isDirectory || e.isSymlink) continue;
      std::string bytes, error;
      if (!read(i, bytes, error) && !error.empty()) report_.fault(error);
      // With the budget spent, further reads would bring no more data, so the remaining entries
      // are left.
      if (budgetReported_) return;
    }
  }

  // For id 7 the prefix is "7/": "7/1.jpg" passes, "70/1.jpg" does not, and the bare name "7" is
  // accepted as the folder itself.
  void checkNames() {
    for (const engine::ZipEntry& e : zip_.entries()) {
      std::string why;
      if (!engine::isSafeEntryName(e.name, why)) {
        report_.fault("entry " + shown(e.name) + ": unsafe name (" + why + ")");
      } else if (e.name.compare(0, top_.size(), top_) != 0 && e.name + "/" != top_) {
        report_.fault("entry " + shown(e.name) + ": not under the folder " + top_);
      }
    }
  }

  const Value* find(const std::string& k) const {
    auto it = dict_->find(k);
    return it == dict_->end() ? nullptr : &it->second;
  }
  // A number the reader takes; `fault` says whether a missing key is a fault.
  bool number(const std::string& k, double& out, bool required) {
    const Value* v = find(k);
    if (v == nullptr) {
      if (required) report_.fault("dict/" + k + ": missing");
      // A missing optional key succeeds with 0, while a missing required one fails. When the value
      // has the wrong type, out is left as it was.
      out = 0;
      return !required;
    }
    // Text counts only when it is a whole number, so a real 3.5 is accepted but the text "3.5" is
    // not.
    bool numeric = v->type() == Value::Type::Int || v->type() == Value::Type::Float ||
                   (v->type() == Value::Type::String && isCatalogueInteger(*v));
    if (!numeric) {
      report_.fault("dict/" + k + ": not a number");
      return false;
    }
    out = v->asDouble();
    return true;
  }
  // A whole number as the reader takes it (clamped to int, as the app converts), or -1 with a
  // fault when it is unusable; a negative value is a fault too, since no count or page is.
  int integer(const std::string& k, bool required) {
    double d = 0;
    if (!number(k, d, required)) return -1;
    const Value* v = find(k);
    // number() serves here to report a missing or unusable value; the result is converted afresh
    // as an int. An absent optional key thus gives 0, distinct from the -1 of a reported fault.
    int n = v == nullptr ? 0 : v->asInt();
    if (n < 0) {
      report_.fault("dict/" + k + ": negative (" + std::to_string(n) + ")");
      return -1;
    }
    return n;
  }
  // A missing key and an empty text look the same to the caller; checkRecording() then falls back
  // to the default file name.
  std::string text(const std::string& k) const {
    const Value* v = find(k);
    return v == nullptr ? "" : v->asString();
  }
  std::optional<std::size_t> entry(const std::string& name) const {
    auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }
  bool has(const std::string& name) const { return index_.count(top_ + name) != 0; }

  void checkPages() {
    int start = integer("page_start_no", true);
    int last = integer("page_num", true);
    if (start < 0 || last < 0) return;
    if (start > last) {
      report_.fault("dict/page_start_no: " + std::to_string(start) + " is after page_num " +
                    std::to_string(last));
      return;
    }
    int wordStart = integer("page_word_start_no", false);
    int wordEnd = integer("page_word_end_no", false);
    // Both keys absent give 0 and 0, which means the book has no word pages. If only the start is
    // given, say 50, the test below fails on 50 <= 0 and the range is reported.
    bool hasWordRange = wordStart > 0 || wordEnd > 0;
    if (hasWordRange && !(start <= wordStart && wordStart <= wordEnd && wordEnd <= last)) {
      report_.fault("dict/page_word_start_no: word pages " + std::to_string(wordStart) + " to " +
                    std::to_string(wordEnd) + " are not inside pages " + std::to_string(start) +
                    " to " + std::to_string(last));
    }
    int bookIndex = 0;
    bool checkBare = !options_.resourcesDir.empty() && hasWordRange;
    if (checkBare) {
      bookIndex = bookIndexFor(options_.resourcesDir, *options_.id);
      if (bookIndex == 0) {
        report_.fault("book id " + std::to_string(*options_.id) +
                      ": no book of the resources' catalogue has this id");
        // One fault covers the unknown id. Leaving the lookup on would make no sense without a
        // shelf index, which is part of the recording's file name.
        checkBare = false;
      }
    }
    // Reported with the other limits; the pages beyond are not walked.
    if (last - start >= kMaxPages) return;
    for (int p = start; p <= last; ++p) {
      std::string picture = std::to_string(p) + ".jpg";
      PictureSize size;
      auto pictureEntry = entry(top_ + picture);
      std::string bytes, error;
      // The regions are checked even when the picture is missing or broken, only without its size.
      bool pictureOk = false;
      if (!pictureEntry) {
        report_.fault("page " + std::to_string(p) + ": picture " + top_ + picture + " missing");
      } else if (!read(*pictureEntry, bytes, error)) {
        if (!error.empty()) report_.fault("page " + std::to_string(p) + ": " + error);
      } else if (!probePicture(bytes, size, error)) {
        report_.fault("page " + std::to_string(p) + ": picture " + top_ + picture +
                      " does not decode (" + error + ")");
      } else {
        pictureOk = true;
      }
      int regions = integer(pageKey(p, "_num"), false);
      // Beyond the limit is reported with the limits; its regions are not walked.
      if (regions <= 0 || regions > kMaxPageRegions) continue;
      int type = integer(pageKey(p, "_clicktype"), false);
      double sx = 1, sy = 1;
      // An unusable click type was already reported as -1 by integer(); it is treated as type 0 so
      // that the regions still get checked.
      if (!checkedClickScale(type < 0 ? 0 : type, sx, sy)) {
        report_.fault("dict/" + pageKey(p, "_clicktype") + ": click type " + std::to_string(type) +
                      " is not 0, 1 or 2");
        continue;
      }
      for (int n = 1; n <= regions; ++n) {
        checkRegion(p, n, sx, sy, pictureOk ? &size : nullptr);
        checkRecording(p, n, wordStart, wordEnd, checkBare ? bookIndex : 0);
      }
    }
    checkCatalogRows(start, last);
  }

  void checkRegion(int p, int n, double sx, double sy, const PictureSize* size) {
    double x1, y1, x2, y2;
    std::string where = "page " + std::to_string(p) + " region " + std::to_string(n);
    // The single | evaluates all four calls, so each bad coordinate is reported; || would stop at
    // the first. It also ensures that none of the four is used below unless all were read.
    if (!number(regionKey(p, n, "_x1"), x1, true) | !number(regionKey(p, n, "_y1"), y1, true) |
        !number(regionKey(p, n, "_x2"), x2, true) | !number(regionKey(p, n, "_y2"), y2, true)) {
      return;
    }
    // Written as a negation so that a NaN coordinate, for which every comparison is false, is
    // refused as well.
    if (!(x1 < x2) || !(y1 < y2)) {
      report_.fault(where + ": rectangle (" + std::to_string(x1) + ", " + std::to_string(y1) +
                    ")-(" + std::to_string(x2) + ", " + std::to_string(y2) +
                    ") needs x1 < x2 and y1 < y2");
      return;
    }
    // The far corner is scaled to picture pixels before the comparison: if sx were 2, an x2 of 500
    // would reach pixel 1000 and leave a picture 900 wide. The near corner is compared with 0,
    // where a positive factor changes nothing.
    if (size != nullptr && (x1 < 0 || y1 < 0 || x2 * sx > size->width || y2 * sy > size->height)) {
      report_.fault(where + ": rectangle (" + std::to_string(x1) + ", " + std::to_string(y1) +
                    ")-(" + std::to_string(x2) + ", " + std::to_string(y2) +
                    ") leaves the page picture of " + std::to_string(size->width) + " x " +
                    std::to_string(size->height));
    }
  }

  // The reader's choice of recording for a region, then whether that file exists.
  void checkRecording(int p, int n, int wordStart, int wordEnd, int bookIndex) {
    std::string where = "page " + std::to_string(p) + " region " + std::to_string(n);
    std::string value = text("file_" + std::to_string(p) + "_" + std::to_string(n));
    if (value.empty()) {
      // Without a named file, region 3 of page 12 uses 12-3.mp3 from the package.
      std::string name = std::to_string(p) + "-" + std::to_string(n) + ".mp3";
      if (!has(name)) report_.fault(where + ": recording " + top_ + name + " missing");
    } else if (!isSafePackageFileName(value)) {
      return;  // reported with the limits
    } else if (wordStart <= p && p <= wordEnd) {
      // On word pages the recording comes from the resources, not the package. Index 0 says that
      // the lookup is off, either for want of a folder or because the id matched no book.
      if (bookIndex == 0) return;
      // For book 2 and the value "w3_5" this gives b2_w3_5.mp3, the form of name the catalogue
      // check looks for.
      std::string name = "b" + std::to_string(bookIndex) + "_" + value + ".mp3";
      if (!resourceExists(options_.resourcesDir, name)) {
        report_.fault(where + ": word recording " + name + " missing from the resources");
      }
    } else if (!has(value + ".mp3")) {
      report_.fault(where + ": recording " + top_ + value + ".mp3 missing");
    }
  }

  void checkCatalogRows(int start, int last) {
    int rows = integer("catalog_num", false);
    if (rows > kMaxCatalogRows) return;  // reported with the limits
    for (int i = 1; i <= rows; ++i) {
      std::string k = "catalog_" + std::to_string(i) + "_pageno";
      int page = integer(k, true);
      // integer() has already reported the missing or negative page number.
      if (page < 0) continue;
      // Being inside the page range is not enough: the page's picture must also be in the archive,
      // as a row would otherwise open a page without one.
      if (page < start || page > last || !has(std::to_string(page) + ".jpg")) {
        report_.fault("dict/" + k + ": row " + std::to_string(i) + " opens page " +
                      std::to_string(page) + ", which the package does not have");
      }
    }
  }

  engine::ZipArchive& zip_;
  const PackageOptions& options_;
  CheckReport& report_;
  std::string top_;
  // Entry name to position in the archive. emplace() keeps the first of several entries with one
  // name, so that is the copy the walk reads.
  std::unordered_map<std::string, std::size_t> index_;
  // read_ and refused_ are indexed by the entry's position in the archive and sized once, from the
  // entry count at construction.
  std::vector<bool> read_;
  std::vector<bool> refused_;
  std::vector<std::string> duplicated_;
  bool budgetReported_ = false;
  const ValueMap* dict_ = nullptr;
};

CheckReport walk(engine::ZipArchive& zip, const PackageOptions& options) {
  CheckReport report;
  PackageWalk(zip, options, report).run();
  return report;
}

}  // namespace

CheckReport checkPackage(const std::string& zipPath, const PackageOptions& options) {
  PackageOptions opt = options;
  // Without a given id the file name supplies it: "books/12.zip" is cut to "12" and gives id 12.
  // The options arrive const, so the id is stored in the copy.
  if (!opt.id) {
    std::size_t slash = zipPath.find_last_of('/');
    std::string stem = zipPath.substr(slash == std::string::npos ? 0 : slash + 1);
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".zip") == 0)
      stem.resize(stem.size() - 4);
    // At most eight digits are accepted, so std::stoi gets no more than 99999999 and cannot
    // overflow an int.
    bool digits = !stem.empty() && stem.size() < 9 &&
                  stem.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
      CheckReport report;
      report.unusable = true;
      report.why = zipPath + ": the file name is not <id>.zip; give --id";
      return report;
    }
    opt.id = std::stoi(stem);
  }
  engine::ZipArchive zip;
  std::string error;
  if (!zip.open(zipPath, error)) {
    CheckReport report;
    report.unusable = true;
    report.why = error;
    return report;
  }
  return walk(zip, opt);
}

// Bytes have no file name to take an id from, so the caller must give one. The id is tested first;
// without it the archive is not opened, error stays empty and the fixed text is used instead.
CheckReport checkPackageBytes(std::string bytes, const PackageOptions& options) {
  engine::ZipArchive zip;
  std::string error;
  if (!options.id || !zip.openMemory(std::move(bytes), error)) {
    CheckReport report;
    report.unusable = true;
    report.why = options.id ? error : "no package id";
    return report;
  }
  return walk(zip, options);
}

}  // namespace wf::checker
