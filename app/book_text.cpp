/*
 * Looks a word up in a book's text in two hops. The calling thread reads what needs the settings
 * and the catalogue; the net worker then loads or rebuilds the index from copies of those values
 * and posts the places back to the main thread's queue.
 */
#include "app/book_text.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <utility>

#include "content/book_id.h"
#include "content/book_paths.h"
#include "content/setting_keys.h"
#include "content/text_index_file.h"
#include "content/word_dictionary.h"
#include "content/word_info.h"
#include "engine/base/main_thread_queue.h"
#include "engine/engine.h"
#include "engine/net/net_worker.h"

namespace wf {

bool findInBookText(engine::Engine& engine, const engine::ValueMap& wordDictionary, int bookIndex,
                    const std::string& word, std::function<void(std::vector<TextPlace>)> done) {
  if (!loadSetting(engine.settings(), bookDownFinishSetting(bookIndex))) return false;
  const std::string& root = engine.fileUtils().writablePath();
  if (root.empty()) return false;
  const std::string folder = bookContentPath(root, bookIdOf(engine.configuration(), bookIndex));
  std::vector<std::string> words;
  for (const WordInfo& w : gatherBookWords(wordDictionary, bookIndex)) words.push_back(w.enText);
  // The job keeps a reference to the queue and none to the engine, so the queue must outlive any
  // job still waiting.
  engine::MainThreadQueue& queue = engine.queue();
  // The worker is the network thread: a lookup waits behind a running download, never beside it.
  engine.netWorker().submit([root, folder, words = std::move(words), word, done = std::move(done),
                             &queue](const std::atomic<bool>&) mutable {
    std::string error;
    std::optional<WordTextIndex> index = loadBookTextIndex(root, folder, words, error);
    if (!error.empty()) std::fprintf(stderr, "text index: %s\n", error.c_str());
    // A failed load becomes an empty list, so the caller still gets its answer.
    std::vector<TextPlace> places = index ? index->find(word) : std::vector<TextPlace>{};
    queue.post([done = std::move(done), places = std::move(places)]() mutable {
      done(std::move(places));
    });
  });
  return true;
}

}  // namespace wf
