#pragma once

#include <string>

#include "content/text_join.h"

namespace wf {

// The stored-setting keys of the app, with the default each reader passes. Keys with a number
// take the 1-based book index (shelf position), not the book id.
inline constexpr const char* kCurrentBookNoKey = "currentBookNo";
inline constexpr int kCurrentBookNoDefault = 1;
inline constexpr const char* kAppUseTimeKey = "appUseTime_new";
inline constexpr int kAppUseTimeDefault = 0;
inline constexpr const char* kUserIdKey = "user_id";
inline constexpr const char* kUserCommentKey = "user_comment";
inline constexpr int kUnitNoDefault = 1;
inline constexpr bool kBookDownFinishDefault = false;

// "book_%d_wordlist_unitno"
inline std::string wordListUnitNoKey(int bookIndex) {
  return joinText({"book_", std::to_string(bookIndex), "_wordlist_unitno"});
}

// "book_%d_unitwordlist_unitno"
inline std::string unitWordListUnitNoKey(int bookIndex) {
  return joinText({"book_", std::to_string(bookIndex), "_unitwordlist_unitno"});
}

// "isKbBook%dDownFinish"
inline std::string bookDownFinishKey(int bookIndex) {
  return joinText({"isKbBook", std::to_string(bookIndex), "DownFinish"});
}

}  // namespace wf
