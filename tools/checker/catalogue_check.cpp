/*
 * Checks a catalogue's entries and gathers the faults in a CheckReport, going on after most of
 * them so that one run shows as many as possible. checkCatalogue reads the file, loads it through
 * the engine's Configuration and passes the entries to checkCatalogueData. That goes over the
 * top-level texts and book ids, then over the word dictionary twice: from the counts to the keys
 * they call for, and from the keys present back to the counts. The second pass relies on the
 * counts the first one stored, so their order matters.
 */
#include "tools/checker/catalogue_check.h"

#include <map>
#include <regex>
#include <set>

#include "content/answer_alternatives.h"
#include "content/interface_pictures.h"
#include "content/spelling.h"
#include "engine/storage/configuration.h"
#include "engine/storage/plist.h"
#include "tools/checker/resource_folder.h"

namespace wf::checker {

namespace {

using engine::Value;
using engine::ValueMap;

// Unit counts the word lists and the test options have a layout for.
bool hasUnitLayout(int units) {
  return units == 4 || units == 6 || units == 8 || units == 10;
}

// Builds a key from up to three numbers; a negative m or k is left out, and c goes with m.
// key("b", 3, "_en", 2, "_", 5) gives "b3_en2_5", and key("b", 3, "_unit_num") gives
// "b3_unit_num".
std::string key(const std::string& a, int n, const std::string& b = "", int m = -1,
                const std::string& c = "", int k = -1) {
  std::string s = a + std::to_string(n) + b;
  if (m >= 0) s += std::to_string(m) + c;
  if (k >= 0) s += std::to_string(k);
  return s;
}

// Looks keys up in the word dictionary and reports the unusable ones under "dict/". It keeps
// references only, so the dictionary and the report must outlive it.
class DictCheck {
 public:
  DictCheck(const ValueMap& dict, CheckReport& report) : dict_(dict), report_(report) {}

  // Reports nothing, which leaves it to the caller whether a missing key is a fault.
  const Value* find(const std::string& k) const {
    auto it = dict_.find(k);
    return it == dict_.end() ? nullptr : &it->second;
  }

  void text(const std::string& k) {
    const Value* v = find(k);
    if (v == nullptr) {
      report_.fault("dict/" + k + ": missing");
    } else if (v->type() != Value::Type::String) {
      report_.fault("dict/" + k + ": not a text");
    }
  }

  // As integer(), except that a missing key is no fault.
  int optionalInteger(const std::string& k) { return find(k) == nullptr ? -1 : integer(k); }

  // The integer, or -1 (fault reported) when missing or not an integer.
  int integer(const std::string& k) {
    const Value* v = find(k);
    if (v == nullptr) {
      report_.fault("dict/" + k + ": missing");
      return -1;
    }
    if (!isCatalogueInteger(*v)) {
      report_.fault("dict/" + k + ": not an integer");
      return -1;
    }
    // Negative numbers are refused so that -1 can only mean "unusable". Used as a loop bound, -1
    // simply gives no rounds.
    if (v->asInt() < 0) {
      report_.fault("dict/" + k + ": negative (" + std::to_string(v->asInt()) + ")");
      return -1;
    }
    return v->asInt();
  }

 private:
  const ValueMap& dict_;
  CheckReport& report_;
};

// What the spelling test's keyboard can type: ASCII letters, ' - . and spaces, from a letter on.
bool isTypableSpelling(const std::string& spelling) {
  // The whole text must match: "it's" passes, while "'tis", which does not start with a letter,
  // and an empty text do not.
  static const std::regex kSpelling(R"([A-Za-z][A-Za-z' .-]*)");
  return std::regex_match(spelling, kSpelling);
}

// A word's optional same-sound spellings: a text of typable spellings, none of them the word
// itself (as the answer check compares) or given twice, since either would say nothing.
void checkHomophones(const DictCheck& d, int n, int unit, int word, CheckReport& report) {
  const std::string k = key("b", n, "_hp", unit, "_", word);
  const Value* v = d.find(k);
  if (v == nullptr) return;
  if (v->type() != Value::Type::String) {
    report.fault("dict/" + k + ": not a text");
    return;
  }
  // Starts with the word itself, so the one loop below finds both a spelling equal to the word and
  // a spelling given twice.
  std::vector<std::string> seen;
  // A missing or non-text word is passed over quietly, because the caller has already reported it
  // through text().
  if (const Value* en = d.find(key("b", n, "_en", unit, "_", word));
      en != nullptr && en->type() == Value::Type::String)
    seen.push_back(en->asString());
  const std::vector<std::string> spellings = homophoneSpellings(v->asString());
  if (spellings.empty()) report.fault("dict/" + k + ": no spelling");
  for (const std::string& spelling : spellings) {
    if (!isTypableSpelling(spelling)) {
      report.fault("dict/" + k + ": \"" + spelling + "\" cannot be typed on the test keyboard");
      // A spelling that cannot be typed is not added to `seen`, so later ones are not compared
      // with it.
      continue;
    }
    for (const std::string& other : seen) {
      if (isAnswerRight(spelling, other)) {
        report.fault("dict/" + k + ": \"" + spelling + "\" repeats \"" + other + "\"");
        // One fault for each spelling is enough, even if it matches several earlier ones.
        break;
      }
    }
    seen.push_back(spelling);
  }
}

}  // namespace

bool isCatalogueInteger(const Value& value) {
  if (value.type() == Value::Type::Int) return true;
  if (value.type() != Value::Type::String) return false;
  // A sign and surrounding white space are allowed: " +12 " and "-3" pass, "12a", "1.5" and an
  // empty text do not. The range is left to the callers.
  static const std::regex kDigits(R"(\s*[+-]?[0-9]+\s*)");
  return std::regex_match(value.asString(), kDigits);
}

void checkCatalogueData(const ValueMap& data, const std::string& resourcesDir,
                        CheckReport& report) {
  auto top = [&](const std::string& k) -> const Value* {
    auto it = data.find(k);
    return it == data.end() ? nullptr : &it->second;
  };
  for (const char* k : kCatalogueTextKeys) {
    const Value* v = top(k);
    if (v == nullptr) {
      report.fault(std::string(k) + ": missing");
    } else if (v->type() != Value::Type::String) {
      report.fault(std::string(k) + ": not a text");
    }
  }
  // Maps each id to the first book that has it.
  std::map<int, int> idToBook;
  for (int n = 1; n <= kShelfBooks; ++n) {
    std::string idKey = key("book", n, "_id");
    const Value* id = top(idKey);
    if (id == nullptr) {
      report.fault(idKey + ": missing");
    } else if (!isCatalogueInteger(*id) || id->asInt() <= 0) {
      // emplace() stores the id and fails if it is already there, keeping the earlier book for the
      // message. With id 7 on books 2 and 5, the fault reads "book5_id: id 7 is also book2_id".
      report.fault(idKey + ": not a positive integer");
    } else if (!idToBook.emplace(id->asInt(), n).second) {
      report.fault(idKey + ": id " + std::to_string(id->asInt()) + " is also book" +
                   std::to_string(idToBook[id->asInt()]) + "_id");
    }
    std::string nameKey = key("book", n, "_name");
    const Value* name = top(nameKey);
    if (name == nullptr) {
      report.fault(nameKey + ": missing");
    } else if (name->type() != Value::Type::String) {
      report.fault(nameKey + ": not a text");
    }
  }

  const Value* dictValue = top("dict");
  if (dictValue == nullptr || dictValue->type() != Value::Type::Map) {
    report.fault(dictValue == nullptr ? "dict: missing" : "dict: not a dictionary");
    // All that follows builds on the dictionary, so the check ends here, before the recordings and
    // pictures too.
    return;
  }
  const ValueMap& dict = dictValue->asValueMap();
  DictCheck d(dict, report);
  // units[n] and words[{n, u}]: the counts, -1 when unusable.
  std::map<int, int> units;
  std::map<std::pair<int, int>, int> words;
  for (int n = 1; n <= kShelfBooks; ++n) {
    for (const char* f : kFontSizeKeyTails) d.integer(key("b", n, f));
    for (const char* f : kOptionalFontSizeKeyTails) d.optionalInteger(key("b", n, f));
    std::string unitKey = key("b", n, "_unit_num");
    int u = d.integer(unitKey);
    // Stored even when it is -1, so that the pass over the keys can tell an unusable count from a
    // real one.
    units[n] = u;
    // A count without a layout, such as 5, is reported, but its units are still gone through below
    // so that faults in their words come out in the same run.
    if (u >= 0 && !hasUnitLayout(u)) {
      report.fault("dict/" + unitKey + ": " + std::to_string(u) +
                   " units have no screen layout (4, 6, 8 or 10)");
    }
    for (int unit = 1; unit <= u; ++unit) {
      d.text(key("b", n, "_unitname_", unit));
      int w = d.integer(key("b", n, "_wordnum_unit", unit));
      words[{n, unit}] = w;
      for (int word = 1; word <= w; ++word) {
        for (const char* part : {"_en", "_cn", "_yb"}) d.text(key("b", n, part, unit, "_", word));
        checkHomophones(d, n, unit, word, report);
        if (!resourcesDir.empty()) {
          for (const char* ext : {".mp3", ".png"}) {
            // For book 1, unit 2, word 3 the files are "b1_w2_3.mp3" and "b1_w2_3.png".
            std::string file = key("b", n, "_w", unit, "_", word) + ext;
            if (!resourceExists(resourcesDir, file)) {
              report.fault(file + ": missing from the resources (word " +
                           key("b", n, "_en", unit, "_", word) + ")");
            }
          }
        }
      }
    }
  }

  // Word and unit keys beyond the counts: data the screens never show.
  static const std::regex kWordKey(R"(b([0-9]+)_(en|cn|yb|hp)([0-9]+)_([0-9]+))");
  static const std::regex kUnitKey(R"(b([0-9]+)_(unitname_|wordnum_unit)([0-9]+))");
  for (const auto& [k, v] : dict) {
    std::smatch m;
    if (std::regex_match(k, m, kWordKey)) {
      // std::stoi throws when a number does not fit an int, so at most six digits are read. That
      // is enough to tell that a very long number lies beyond the counts.
      int n = std::stoi(m[1].str().substr(0, 6)), unit = std::stoi(m[3].str().substr(0, 6)),
          word = std::stoi(m[4].str().substr(0, 6));
      // Books off the shelf are not looked at. Where the unit count is unusable, that has been
      // reported once already, and there is nothing to compare the key with.
      if (n < 1 || n > kShelfBooks || units[n] < 0) continue;
      // The unit is tested first: for units within the count, the first pass has stored an entry
      // in `words`, which the next condition reads. If b1_unit_num is 4, "b1_en5_1" is reported
      // for its unit and its word number is not looked at.
      if (unit < 1 || unit > units[n]) {
        report.fault("dict/" + k + ": unit " + std::to_string(unit) + " is beyond b" +
                     std::to_string(n) + "_unit_num (" + std::to_string(units[n]) + ")");
      } else if (words[{n, unit}] >= 0 && (word < 1 || word > words[{n, unit}])) {
        report.fault("dict/" + k + ": word " + std::to_string(word) + " is beyond " +
                     key("b", n, "_wordnum_unit", unit) + " (" + std::to_string(words[{n, unit}]) +
                     ")");
      }
    } else if (std::regex_match(k, m, kUnitKey)) {
      int n = std::stoi(m[1].str().substr(0, 6)), unit = std::stoi(m[3].str().substr(0, 6));
      if (n < 1 || n > kShelfBooks || units[n] < 0) continue;
      // Applies to both unit names and word counts: with 4 units in book 1, "b1_unitname_5" and
      // "b1_wordnum_unit5" are each a fault.
      if (unit < 1 || unit > units[n]) {
        report.fault("dict/" + k + ": unit " + std::to_string(unit) + " is beyond b" +
                     std::to_string(n) + "_unit_num (" + std::to_string(units[n]) + ")");
      }
    }
  }

  if (!resourcesDir.empty()) {
    for (const std::string& picture : wf::interfacePictureNames()) {
      if (!resourceExists(resourcesDir, picture)) {
        report.fault(picture + ": interface picture missing from the resources");
      }
    }
  }
}

CheckReport checkCatalogue(const std::string& path, const std::string& resourcesDir) {
  CheckReport report;
  // A file that cannot be read, or whose root is not a dictionary, makes the report unusable (exit
  // code 2) instead of adding a fault (exit code 1).
  engine::PlistResult plist = engine::readPlistFile(path);
  if (!plist.ok || plist.root.type() != Value::Type::Map) {
    report.unusable = true;
    report.why = plist.ok ? path + ": root is not a dictionary" : plist.error;
    return report;
  }
  engine::Configuration config;
  std::string error;
  // Reads the path a second time, now through Configuration. A refusal here is a fault of a
  // readable file, and the check stops since no entries were loaded to go through.
  if (!config.loadCatalogue(path, error)) {
    report.fault("metadata: " + error);
    return report;
  }
  checkCatalogueData(config.all(), resourcesDir, report);
  return report;
}

}  // namespace wf::checker
