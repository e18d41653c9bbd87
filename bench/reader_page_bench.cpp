// Building a page of the textbook reader (the page turn's own cost) for a book whose content
// dictionary holds 300 pages next to one with 10, in one run: the page must not cost much more
// in a long book.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/platform/image.h"
#include "scenes/reader/book_sence.h"

namespace {

constexpr int kRegionsPerPage = 6;
constexpr int kShownPage = 5;

// A content dictionary of `pages` pages with six regions each, as the generator writes them.
std::string dictionaryXml(int pages) {
  std::string d =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>dict</key><dict>";
  auto entry = [&d](const std::string& key, const std::string& type, const std::string& value) {
    d += "<key>" + key + "</key><" + type + ">" + value + "</" + type + ">";
  };
  entry("page_start_no", "integer", "1");
  entry("page_num", "integer", std::to_string(pages));
  entry("page_word_start_no", "integer", "0");
  entry("page_word_end_no", "integer", "0");
  for (int p = 1; p <= pages; ++p) {
    std::string page = "page_" + std::to_string(p);
    entry(page + "_num", "integer", std::to_string(kRegionsPerPage));
    entry(page + "_clicktype", "integer", "0");
    for (int r = 1; r <= kRegionsPerPage; ++r) {
      std::string region = page + "_" + std::to_string(r);
      entry(region + "_x1", "real", "40");
      entry(region + "_y1", "real", std::to_string(100 * r));
      entry(region + "_x2", "real", "560");
      entry(region + "_y2", "real", std::to_string(100 * r + 80));
      entry(region + "_cn", "string", "这是第" + std::to_string(r) + "句的译文。");
      // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal + temporary string.
      std::string number = std::to_string(p) + "_" + std::to_string(r);
      entry("file_" + number, "string", "s" + number);
    }
  }
  return d + "</dict></dict></plist>\n";
}

struct Book {
  std::string root;
  std::unique_ptr<wf::engine::Engine> engine;

  explicit Book(int pages) {
    std::string pattern = (std::filesystem::temp_directory_path() / "wf-bench-XXXXXX").string();
    root = std::string(::mkdtemp(pattern.data())) + "/";
    std::filesystem::create_directories(root + "900/900");
    std::ofstream(root + "900/900/strings.plist") << dictionaryXml(pages);
    wf::engine::PixelImage page;
    page.width = 600;
    page.height = 900;
    page.rgba.assign(static_cast<std::size_t>(page.width * page.height * 4), 230);
    if (!wf::engine::writePng(page, root + "900/900/" + std::to_string(kShownPage) + ".jpg"))
      std::abort();
    std::ofstream(root + "strings.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
           "<key>data</key><dict><key>book1_id</key><integer>900</integer>"
           "<key>dict</key><dict/></dict></dict></plist>\n";
    wf::engine::EngineOptions options;
    options.headless = true;
    options.writablePath = root;
    std::string error;
    engine = wf::engine::Engine::create(options, error);
    if (!engine || !engine->configuration().loadCatalogue(root + "strings.plist", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
  }
  ~Book() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void BM_PageBuild(benchmark::State& state) {
  Book book(static_cast<int>(state.range(0)));
  wf::engine::Engine::setCurrent(book.engine.get());
  for (auto _ : state) {
    // One page turn's work: the new page built, made the running scene and drawn once.
    book.engine->director().replaceScene(wf::BookSence::createScene(1, kShownPage, false));
    book.engine->runFrame();
  }
  wf::engine::Engine::setCurrent(nullptr);
  state.counters["pages"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PageBuild)->Arg(10)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
