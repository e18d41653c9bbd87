// Building the word-to-text index of the largest generated package (its book's words over the
// package's English) next to reading that package's dictionary, which every install and every
// reader page does anyway: alternating rounds in one run, medians, and the ratio of the two.
//
//   bench_text_index_bench [ROUNDS]      (default 31 rounds of each)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "content/book_id.h"
#include "content/content_keys.h"
#include "content/text_index_file.h"
#include "content/word_dictionary.h"
#include "content/word_info.h"
#include "engine/storage/configuration.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/plist.h"
#include "engine/storage/zip_archive.h"

namespace {

namespace fs = std::filesystem;
using namespace wf;
using wf::bench::Clock;
using wf::bench::median;
using wf::bench::msSince;

constexpr double kLimit = 1.2;
constexpr int kBooks = 8;

// The dictionary a read gives: the map under "dict" of the file.
engine::ValueMap readDictionary(const std::string& path) {
  engine::PlistResult read = engine::readPlistFile(path);
  if (!read.ok) return {};
  engine::ValueMap root = read.root.asValueMap();
  auto it = root.find(kWordDictionaryKey);
  return it == root.end() ? engine::ValueMap{} : it->second.asValueMap();
}

struct Package {
  int bookIndex = 0;
  std::string id;
  std::string dictionary;  // its "strings.plist", unpacked to a file
  std::uintmax_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  const std::string binary = WF_BENCH_BINARY_DIR;
  engine::Configuration catalogue;
  std::string error;
  if (!catalogue.loadCatalogue(binary + "/resources/strings.plist", error)) {
    std::fprintf(stderr, "text index bench: catalogue: %s\n", error.c_str());
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / "wf-text-index-bench";
  fs::create_directories(dir);

  // The package whose dictionary is largest.
  Package largest;
  for (int book = 1; book <= kBooks; ++book) {
    const std::string id = bookIdOf(catalogue, book).text();
    engine::ZipArchive zip;
    if (!zip.open(binary + "/server/book_kb/" + id + ".zip", error)) continue;
    auto entry = zip.find(id + "/strings.plist");
    std::string bytes;
    if (!entry || !zip.readEntry(*entry, std::uint64_t{64} << 20, bytes, error)) continue;
    if (bytes.size() <= largest.bytes) continue;
    const std::string path = (dir / (id + ".plist")).string();
    if (!engine::writeFileReplacing(path, bytes, error)) {
      std::fprintf(stderr, "text index bench: %s\n", error.c_str());
      return 1;
    }
    largest = {book, id, path, bytes.size()};
  }
  if (largest.bookIndex == 0) {
    std::fprintf(stderr, "text index bench: no generated package under %s/server/book_kb\n",
                 binary.c_str());
    return 1;
  }
  std::vector<std::string> words;
  for (const WordInfo& w : gatherBookWords(catalogue.getMap(kWordDictionaryKey), largest.bookIndex))
    words.push_back(w.enText);
  const engine::ValueMap dict = readDictionary(largest.dictionary);
  const std::size_t texts = packageRegionTexts(dict).size();

  // Alternating, so both see the same state of the machine; the first round of each warms up.
  std::vector<double> read, build, stored;
  std::size_t found = 0;
  for (int round = 0; round <= rounds; ++round) {
    auto t0 = Clock::now();
    const engine::ValueMap again = readDictionary(largest.dictionary);
    const double readMs = msSince(t0);
    t0 = Clock::now();
    const WordTextIndex index = buildWordTextIndex(words, dict);
    const double buildMs = msSince(t0);
    t0 = Clock::now();
    const std::string form = formatWordTextIndex(index);
    const double formMs = msSince(t0);
    if (again.size() != dict.size() || form.empty()) {
      std::fprintf(stderr, "text index bench: a round gave a different result\n");
      return 1;
    }
    found = index.places.size();
    if (round == 0) continue;
    read.push_back(readMs);
    build.push_back(buildMs);
    stored.push_back(buildMs + formMs);
  }
  const double readMedian = median(read);
  const double buildMedian = median(build);
  const double storedMedian = median(stored);
  const double ratio = buildMedian / readMedian;
  std::printf(
      "text index of book %d, package %s (%ju bytes of dictionary, %zu keys, %zu region "
      "texts, %zu words, %zu found), median of %d alternating rounds\n",
      largest.bookIndex, largest.id.c_str(), largest.bytes, dict.size(), texts, words.size(), found,
      rounds);
  std::printf("  reading the dictionary          %8.3f ms\n", readMedian);
  std::printf("  building the index              %8.3f ms   ratio %.3f (limit %.1f)%s\n",
              buildMedian, ratio, kLimit, ratio < kLimit ? "" : "  OVER");
  std::printf("  building and formatting it      %8.3f ms   ratio %.3f\n", storedMedian,
              storedMedian / readMedian);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return ratio < kLimit ? 0 : 2;
}
