#pragma once

#include <array>
#include <string>
#include <vector>

namespace wf::engine {

// The label faces, files in the resources folder's "fonts" (tools/content/make_fonts.py writes
// them; tools/content/label_fonts.py names the same): the Chinese face, which has the Latin
// letters too and draws every label, then the face for the characters it lacks (the phonetic
// alphabet). Labels are drawn with these files alone, so they look the same on every machine.
inline constexpr const char* kLabelFontFolder = "fonts";
inline constexpr std::array<const char*, 2> kLabelFaceFiles = {"NotoSansCJKsc-Regular.otf",
                                                               "DejaVuSans.ttf"};

// The build's own fonts folder: for a resources folder without fonts (a test's fixture).
std::string defaultLabelFontFolder();

// The path of each label face from the first folder that has it, in the faces' order; a face no
// folder has is left out.
std::vector<std::string> labelFaceFiles(const std::vector<std::string>& folders);

}  // namespace wf::engine
