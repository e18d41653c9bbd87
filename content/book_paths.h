#pragma once

#include <string>

#include "content/book_id.h"

namespace wf {

// Storage of a book's textbook package under the writable root, which already ends with "/".
// Ids and numbers are unpadded decimal.
std::string bookSavePath(const std::string& root, BookId id);      // root + id + "/"
std::string bookSaveFullPath(const std::string& root, BookId id);  // root + id + "/" + id + ".zip"
std::string bookContentPath(const std::string& root, BookId id);   // root + id + "/" + id + "/"
std::string fileFullPath(const std::string& root, BookId id, const std::string& name);

// Files in the content folder.
inline constexpr const char* kContentDictionaryName = "strings.plist";
std::string pagePictureName(int page);                       // "12.jpg"
std::string defaultSentenceAudioName(int page, int region);  // "12-3.mp3"
std::string namedAudioName(const std::string& value);        // value + ".mp3"

// Files addressed by bare name, numbered by the book index (shelf position), not the id.
std::string wordRecordingName(int bookIndex, int unit, int word);  // "b2_w3_4.mp3"
std::string wordPictureName(int bookIndex, int unit, int word);    // "b2_w3_4.png"
std::string textbookWordAudioName(int bookIndex,
                                  const std::string& value);  // "b2_" + value + ".mp3"

}  // namespace wf
