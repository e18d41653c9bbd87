/*
 * Builds a book's storage paths and the names of its media files by joining strings, without
 * touching the disk. The paths nest: bookSavePath appends the id to the root, and the archive,
 * content and file paths all grow from it. Paths take a BookId, while the names numbered by shelf
 * position take a plain int.
 */
#include "content/book_paths.h"

#include "content/text_join.h"

namespace wf {

namespace {

std::string wordFileName(int bookIndex, int unit, int word, const char* extension) {
  return joinText({"b", std::to_string(bookIndex), "_w", std::to_string(unit), "_",
                   std::to_string(word), extension});
}

}  // namespace

std::string bookSavePath(const std::string& root, BookId id) {
  return joinText({root, id.text(), "/"});
}

std::string bookSaveFullPath(const std::string& root, BookId id) {
  // The id appears twice: root "/data/" and id 7 give "/data/7/7.zip", next to the content folder
  // "/data/7/7/".
  return joinText({bookSavePath(root, id), id.text(), ".zip"});
}

std::string bookContentPath(const std::string& root, BookId id) {
  return joinText({bookSavePath(root, id), id.text(), "/"});
}

std::string fileFullPath(const std::string& root, BookId id, const std::string& name) {
  return joinText({bookContentPath(root, id), name});
}

std::string pagePictureName(int page) {
  return joinText({std::to_string(page), ".jpg"});
}

std::string defaultSentenceAudioName(int page, int region) {
  return joinText({std::to_string(page), "-", std::to_string(region), ".mp3"});
}

std::string namedAudioName(const std::string& value) {
  return joinText({value, ".mp3"});
}

std::string wordRecordingName(int bookIndex, int unit, int word) {
  return wordFileName(bookIndex, unit, word, ".mp3");
}

std::string wordPictureName(int bookIndex, int unit, int word) {
  return wordFileName(bookIndex, unit, word, ".png");
}

std::string textbookWordAudioName(int bookIndex, const std::string& value) {
  return joinText({"b", std::to_string(bookIndex), "_", value, ".mp3"});
}

}  // namespace wf
