/*
 * Searches for every label face separately, so the faces may come from different folders, and an
 * earlier folder's copy wins.
 */
#include "engine/platform/sdl/label_fonts.h"

#include <filesystem>
#include <system_error>

namespace wf::engine {

std::string defaultLabelFontFolder() {
  return WF_DEFAULT_LABEL_FONT_FOLDER;
}

std::vector<std::string> labelFaceFiles(const std::vector<std::string>& folders) {
  std::vector<std::string> files;
  for (const char* name : kLabelFaceFiles) {
    for (const std::string& folder : folders) {
      if (folder.empty()) continue;
      const std::filesystem::path path = std::filesystem::path(folder) / name;
      std::error_code error;
      // Given an error_code, the check returns false for a path it cannot examine instead of
      // throwing.
      if (std::filesystem::is_regular_file(path, error)) {
        files.push_back(path.string());
        break;
      }
    }
  }
  return files;
}

}  // namespace wf::engine
