/*
 * Builds, stores and reloads a book's index from words to the places they occur. The text form is
 * written by formatWordTextIndex and checked strictly by parseWordTextIndex, so a doubtful file is
 * rebuilt rather than half used. loadBookTextIndex ties it together: it tries the stored file,
 * then falls back to the package dictionary and stores the result. Failures travel through the
 * `error` string.
 */
#include "content/text_index_file.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "content/book_paths.h"
#include "content/content_keys.h"
#include "content/text_join.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/root_writes.h"
#include "engine/storage/plist.h"

namespace wf {

namespace {

// The parser wants this line exactly, so changing the form together with its number makes older
// files be rebuilt.
constexpr std::string_view kHeader = "wordfinch text index 1\n";

// One "page:region" entry; false unless both are whole positive numbers.
bool parsePlace(std::string_view entry, TextPlace& place) {
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return false;
  auto number = [](std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character that is no digit, so the end check refuses "3x", and
    // a number too big for int fails through `ec`. `place` may be partly filled when the result is
    // false.
    return ec == std::errc{} && end == s.data() + s.size() && out > 0;
  };
  return number(entry.substr(0, colon), place.page) &&
         number(entry.substr(colon + 1), place.region);
}

}  // namespace

// Building, lookup and parsing all go through this function; a change to how it splits words makes
// stored keys stop matching.
std::string textIndexKey(const std::string& word) {
  std::string key;
  for (const std::string& w : textWords(word)) {
    if (!key.empty()) key += ' ';
    key += w;
  }
  return key;
}

std::vector<TextPlace> WordTextIndex::find(const std::string& word) const {
  auto it = places.find(textIndexKey(word));
  return it == places.end() ? std::vector<TextPlace>{} : it->second;
}

WordTextIndex buildWordTextIndex(const std::vector<std::string>& words,
                                 const engine::ValueMap& packageDict) {
  // The texts are split once here and then searched for every word.
  const TextIndex texts(packageRegionTexts(packageDict));
  WordTextIndex index;
  for (const std::string& word : words) {
    const std::string key = textIndexKey(word);
    // Two spellings with one key, such as "Ice  Cream" and "ice cream", are searched once.
    if (key.empty() || index.places.count(key)) continue;
    std::vector<TextPlace> found = texts.find(key);
    // Words without places are left out. An empty list would be written as a line without a tab,
    // which the parser refuses.
    if (!found.empty()) index.places.emplace(key, std::move(found));
  }
  return index;
}

std::string formatWordTextIndex(const WordTextIndex& index) {
  std::string out(kHeader);
  for (const auto& [key, places] : index.places) {
    out += key;
    // The first place follows a tab, the later ones a space: "ice cream", tab, "3:2 7:1".
    char sep = '\t';
    for (const TextPlace& p : places) {
      out += sep;
      out += joinText({std::to_string(p.page), ":", std::to_string(p.region)});
      sep = ' ';
    }
    out += '\n';
  }
  return out;
}

std::optional<WordTextIndex> parseWordTextIndex(const std::string& bytes) {
  std::string_view rest(bytes);
  if (!rest.starts_with(kHeader)) return std::nullopt;
  rest.remove_prefix(kHeader.size());
  WordTextIndex index;
  while (!rest.empty()) {
    // Every line ends with a line break, the last one too, so a missing one shows a truncated
    // file. A header alone is a valid empty index.
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) return std::nullopt;
    const std::string key(line.substr(0, tab));
    // Keys are stored as they are made; anything else was not written by us.
    if (textIndexKey(key) != key) return std::nullopt;
    std::vector<TextPlace> places;
    std::string_view list = line.substr(tab + 1);
    while (true) {
      const std::size_t space = list.find(' ');
      TextPlace place;
      // With no space left, substr takes the whole remainder. A doubled or trailing space yields
      // an empty entry, which parsePlace refuses.
      if (!parsePlace(list.substr(0, space), place)) return std::nullopt;
      // Places must rise strictly, which rules out duplicates as well as disorder.
      if (!places.empty() && !(places.back() < place)) return std::nullopt;
      places.push_back(place);
      if (space == std::string_view::npos) break;
      list.remove_prefix(space + 1);
    }
    // emplace reports false for a key already read, so a repeated line rejects the file.
    if (!index.places.emplace(key, std::move(places)).second) return std::nullopt;
  }
  return index;
}

bool writeWordTextIndex(const std::string& root, const std::string& path,
                        const WordTextIndex& index, std::string& error) {
  return engine::writeFileBelow(root, path, formatWordTextIndex(index), error);
}

namespace {

// The index of `words` over the package dictionary in `contentFolder`; nothing when the
// dictionary cannot be read.
std::optional<WordTextIndex> buildBookTextIndex(const std::string& contentFolder,
                                                const std::vector<std::string>& words,
                                                std::string& error) {
  const std::string dictionaryPath = contentFolder + kContentDictionaryName;
  engine::PlistResult read = engine::readPlistFile(dictionaryPath, contentFolder);
  if (!read.ok) {
    error = "cannot read " + dictionaryPath + ": " + read.error;
    return std::nullopt;
  }
  // Read in place: a long book's dictionary holds thousands of keys.
  const engine::ValueMap& root = read.root.asValueMap();
  auto dict = root.find(kWordDictionaryKey);
  // A readable package without this key is no failure: it gets an empty index, which can be stored
  // like any other.
  if (dict == root.end()) return buildWordTextIndex(words, {});
  return buildWordTextIndex(words, dict->second.asValueMap());
}

}  // namespace

bool writeBookTextIndex(const std::string& root, const std::string& contentFolder,
                        const std::vector<std::string>& words, std::string& error) {
  std::optional<WordTextIndex> index = buildBookTextIndex(contentFolder, words, error);
  // The write runs only if the build succeeded, so `error` comes from the step that failed.
  return index && writeWordTextIndex(root, contentFolder + kTextIndexFileName, *index, error);
}

std::optional<WordTextIndex> loadBookTextIndex(const std::string& root,
                                               const std::string& contentFolder,
                                               const std::vector<std::string>& words,
                                               std::string& error) {
  const std::string indexPath = contentFolder + kTextIndexFileName;
  // A stored index that is stale, unreadable or malformed falls through to the rebuild. `words`
  // matters only there; a stored index is returned as it is.
  if (isWordTextIndexCurrent(indexPath, contentFolder + kContentDictionaryName)) {
    std::string bytes;
    if (engine::readRegularFile(indexPath, contentFolder, bytes, error, kMaxTextIndexBytes)) {
      if (std::optional<WordTextIndex> stored = parseWordTextIndex(bytes)) return stored;
    }
  }
  // Drops the message of a failed read, so that `error` speaks only of the rebuild or its store.
  error.clear();
  std::optional<WordTextIndex> built = buildBookTextIndex(contentFolder, words, error);
  // The write's result is ignored on purpose: the built index is usable even if it could not be
  // saved, and the next load builds it again.
  if (built) static_cast<void>(writeWordTextIndex(root, indexPath, *built, error));
  return built;
}

bool isWordTextIndexCurrent(const std::string& indexPath, const std::string& dictionaryPath) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(indexPath, ec)) return false;
  const auto indexTime = std::filesystem::last_write_time(indexPath, ec);
  if (ec) return false;
  const auto dictTime = std::filesystem::last_write_time(dictionaryPath, ec);
  if (ec) return false;
  // Equal times count as current, since an index written right after its dictionary can carry the
  // same timestamp. A missing dictionary has already given false above.
  return indexTime >= dictTime;
}

}  // namespace wf
