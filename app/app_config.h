#pragma once

namespace wf {

// The app's own configuration, handed to the engine at start: the engine knows no app by name
// and no server by address. The addresses are settings of the build.
inline constexpr const char* kAppName = "wordfinch";
inline constexpr const char* kDefaultResourcesDir = WF_DEFAULT_RESOURCES_DIR;
inline constexpr const char* kDefaultContentUrl = WF_DEFAULT_CONTENT_URL;
inline constexpr const char* kDefaultAccountUrl = WF_DEFAULT_ACCOUNT_URL;

}  // namespace wf
