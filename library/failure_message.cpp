/*
 * Reduces the numeric code of a failed download or unpacking to a FailureClass and gives the
 * catalogue key for it. A code that matches no case still gets a class: downloads fall back to
 * Network and unpackings to Damaged.
 */
#include "library/failure_message.h"

#include "engine/net/downloader.h"
#include "engine/storage/zip_extract.h"

namespace wf {

FailureClass classifyDownloadFailure(int downloadErrorCode) {
  using engine::DownloadError;
  // Without a default label, a compiler that warns about unhandled enumerators will point here
  // when DownloadError gains one.
  switch (static_cast<DownloadError>(downloadErrorCode)) {
    case DownloadError::HttpStatus:
    case DownloadError::Redirect:
    case DownloadError::TooLarge:
      return FailureClass::Server;
    case DownloadError::TooSlow:
      return FailureClass::Slow;
    // A file that cannot be written is, on a phone or a small card, nearly always a full one.
    case DownloadError::FileWrite:
    case DownloadError::NoSpace:
      return FailureClass::Space;
    case DownloadError::Network:
    case DownloadError::Cancelled:
      break;
  }
  return FailureClass::Network;
}

FailureClass classifyUnpackFailure(int extractFailure) {
  using engine::ExtractFailure;
  switch (static_cast<ExtractFailure>(extractFailure)) {
    case ExtractFailure::NoSpace:
    case ExtractFailure::Write:
      return FailureClass::Space;
    case ExtractFailure::None:
    case ExtractFailure::Damaged:
    // Too large while unpacking counts as Damaged, whereas too large while downloading counts as
    // Server.
    case ExtractFailure::TooLarge:
    case ExtractFailure::Stopped:
      break;
  }
  return FailureClass::Damaged;
}

const char* failureKey(FailureClass failure) {
  switch (failure) {
    case FailureClass::Network:
      return "err_network";
    case FailureClass::Server:
      return "err_server";
    case FailureClass::Slow:
      return "err_slow";
    case FailureClass::Damaged:
      return "err_damaged";
    case FailureClass::Space:
      return "err_space";
  }
  // Reached only by a value outside the enumeration; callers still get a usable key.
  return "err_network";
}

}  // namespace wf
