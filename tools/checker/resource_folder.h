#pragma once

#include <string>

namespace wf::checker {

// Finds a bare name in a resources folder the way the app does: the root, then ui/, words/
// and sounds/.
bool resourceExists(const std::string& resourcesDir, const std::string& name);

}  // namespace wf::checker
