/*
 * Keeps each stored setting's key and default in one place. A caller takes a Setting from one of
 * the factories and hands it to loadSetting or storeSetting, where the value type selects the
 * overload and so the store's typed getter or setter. No state is held here.
 */
#include "content/setting_keys.h"

#include "content/text_join.h"

namespace wf {

namespace {

// Builds keys that carry a book number: head "book_", index 3 and tail "_wordlist_unitno" give
// "book_3_wordlist_unitno". Changing a part changes the key, so values saved under the old one are
// no longer found.
std::string bookKey(const char* head, int bookIndex, const char* tail) {
  return joinText({head, std::to_string(bookIndex), tail});
}

}  // namespace

Setting<int> currentBookNoSetting() {
  return {"currentBookNo", 1};
}

Setting<int> appUseTimeSetting() {
  return {"appUseTime_new", 0};
}

Setting<std::string> userIdSetting() {
  return {"user_id", ""};
}

Setting<std::string> userCommentSetting() {
  return {"user_comment", ""};
}

Setting<int> wordListUnitNoSetting(int bookIndex) {
  return {bookKey("book_", bookIndex, "_wordlist_unitno"), 1};
}

// Kept under a key of its own, so this unit number and the one of wordListUnitNoSetting change
// independently for the same book.
Setting<int> unitWordListUnitNoSetting(int bookIndex) {
  return {bookKey("book_", bookIndex, "_unitwordlist_unitno"), 1};
}

Setting<int> lessonMinutesSetting() {
  return {"lessonMinutes", 10};
}

Setting<int> lessonRetentionPercentSetting() {
  return {"lessonRetentionPercent", 90};
}

Setting<int> playSpeedPercentSetting() {
  return {"playSpeedPercent", 100};
}

Setting<int> wordRepeatTimesSetting() {
  return {"wordRepeatTimes", 1};
}

Setting<bool> readerSentenceStopSetting() {
  return {"readerSentenceStop", false};
}

Setting<std::string> parentGateLockSetting() {
  return {"parentGateLock", ""};
}

Setting<bool> bookDownFinishSetting(int bookIndex) {
  return {bookKey("isKbBook", bookIndex, "DownFinish"), false};
}

bool loadSetting(const engine::SettingsStore& store, const Setting<bool>& setting) {
  return store.getBool(setting.key, setting.fallback);
}

// Nothing here checks the number against the choices listed for a setting; a caller that needs a
// range has to apply it.
int loadSetting(const engine::SettingsStore& store, const Setting<int>& setting) {
  return store.getInt(setting.key, setting.fallback);
}

std::string loadSetting(const engine::SettingsStore& store, const Setting<std::string>& setting) {
  return store.getString(setting.key, setting.fallback);
}

// The fallback plays no part in storing, and the store's own result is passed back.
bool storeSetting(engine::SettingsStore& store, const Setting<bool>& setting, bool value) {
  return store.setBool(setting.key, value);
}

bool storeSetting(engine::SettingsStore& store, const Setting<int>& setting, int value) {
  return store.setInt(setting.key, value);
}

bool storeSetting(engine::SettingsStore& store, const Setting<std::string>& setting,
                  const std::string& value) {
  return store.setString(setting.key, value);
}

}  // namespace wf
