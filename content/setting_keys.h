#pragma once

#include <string>

#include "engine/storage/settings_store.h"

namespace wf {

// A stored setting: its key together with the default every reader passes, so the two cannot
// drift apart between screens. Keys with a number take the 1-based book index (shelf
// position), not the book id.
template <class T>
struct Setting {
  std::string key;
  T fallback;
};

Setting<int> currentBookNoSetting();                    // "currentBookNo", 1
Setting<int> appUseTimeSetting();                       // "appUseTime_new", 0
Setting<std::string> userIdSetting();                   // "user_id", ""
Setting<std::string> userCommentSetting();              // "user_comment", ""
Setting<int> wordListUnitNoSetting(int bookIndex);      // "book_%d_wordlist_unitno", 1
Setting<int> unitWordListUnitNoSetting(int bookIndex);  // "book_%d_unitwordlist_unitno", 1
Setting<bool> bookDownFinishSetting(int bookIndex);     // "isKbBook%dDownFinish", false
Setting<int> playSpeedPercentSetting();                 // "playSpeedPercent", 100
Setting<int> wordRepeatTimesSetting();                  // "wordRepeatTimes", 1
Setting<bool> readerSentenceStopSetting();              // "readerSentenceStop", false
Setting<std::string> parentGateLockSetting();           // "parentGateLock", ""
// Today's lesson, for every book: minutes a day (5, 10, 15, 20) and the recall it keeps words at,
// in percent (85, 90, 95).
Setting<int> lessonMinutesSetting();           // "lessonMinutes", 10
Setting<int> lessonRetentionPercentSetting();  // "lessonRetentionPercent", 90

// The stored value, or the setting's default when it was never written.
bool loadSetting(const engine::SettingsStore& store, const Setting<bool>& setting);
int loadSetting(const engine::SettingsStore& store, const Setting<int>& setting);
std::string loadSetting(const engine::SettingsStore& store, const Setting<std::string>& setting);

// True when the value was stored durably.
bool storeSetting(engine::SettingsStore& store, const Setting<bool>& setting, bool value);
bool storeSetting(engine::SettingsStore& store, const Setting<int>& setting, int value);
bool storeSetting(engine::SettingsStore& store, const Setting<std::string>& setting,
                  const std::string& value);

}  // namespace wf
