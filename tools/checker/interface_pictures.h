#pragma once

#include <string>
#include <vector>

namespace wf::checker {

// Every interface picture the app's screens name, by bare name.
std::vector<std::string> interfacePictureNames();

}  // namespace wf::checker
