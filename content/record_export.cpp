#include "content/record_export.h"

#include <cstdio>
#include <ctime>

#include "engine/storage/file_utils.h"

namespace wf {

std::string localDateText(long long t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  if (localtime_r(&tt, &tm) == nullptr) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csvField(fields[i]);
  }
  line += "\r\n";
  return line;
}

bool writeRecordExport(const std::vector<ExportFile>& files, const std::string& folder,
                       std::string& error) {
  if (!engine::FileUtils::isDirectoryExist(folder) && !engine::FileUtils::createDirectory(folder)) {
    error = "cannot create " + folder;
    return false;
  }
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  for (const ExportFile& f : files)
    if (!engine::writeFileReplacing(dir + f.name, f.text, error)) return false;
  return true;
}

}  // namespace wf
