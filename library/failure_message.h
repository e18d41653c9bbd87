#pragma once

namespace wf {

// What went wrong with an installation, in the words a child and a parent understand: each
// class has its catalogue sentence (the technical detail shows beneath it in small type).
enum class FailureClass {
  Network,  // no connection, or it broke off
  Server,   // the server has no usable package: an error status, a bad redirect, too large
  Slow,     // connected, but too little came for too long
  Damaged,  // the package arrived but cannot be unpacked whole
  Space,    // the device has no room for it
};

// The class of a download error (the downloader's error code, engine::DownloadError).
FailureClass classifyDownloadFailure(int downloadErrorCode);
// The class of an unpacking failure (engine::ExtractFailure as an int).
FailureClass classifyUnpackFailure(int extractFailure);
// The catalogue key of the class's sentence, e.g. "err_network".
const char* failureKey(FailureClass failure);

}  // namespace wf
