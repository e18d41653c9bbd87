/*
 * Pins the path from a numeric error code to the key of the sentence shown for it. The two
 * classify functions reduce an int to a FailureClass, and failureKey turns that class into a key.
 * The tables run both steps together, so a slip in either one fails the row.
 */
#include "library/failure_message.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/net/downloader.h"
#include "engine/storage/zip_extract.h"

namespace wf {
namespace {

using engine::DownloadError;
using engine::ExtractFailure;

TEST(FailureMessage, EveryDownloadErrorHasTheSentenceOfItsClass) {
  struct Case {
    DownloadError code;
    const char* key;
  };
  // Several codes share a key, and Cancelled has none of its own: it reads as the network's.
  const Case cases[] = {
      {DownloadError::Network, "err_network"}, {DownloadError::HttpStatus, "err_server"},
      {DownloadError::Redirect, "err_server"}, {DownloadError::TooLarge, "err_server"},
      {DownloadError::TooSlow, "err_slow"},    {DownloadError::NoSpace, "err_space"},
      {DownloadError::FileWrite, "err_space"}, {DownloadError::Cancelled, "err_network"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(failureKey(classifyDownloadFailure(static_cast<int>(c.code))), c.key)
        << static_cast<int>(c.code);
  }
  // A code from a newer downloader than this table reads as the network's.
  EXPECT_STREQ(failureKey(classifyDownloadFailure(99)), "err_network");
  // Zero gets the same answer as an unknown code.
  EXPECT_STREQ(failureKey(classifyDownloadFailure(0)), "err_network");
}

TEST(FailureMessage, EveryUnpackingFailureHasTheSentenceOfItsClass) {
  struct Case {
    ExtractFailure failure;
    const char* key;
  };
  // TooLarge is err_damaged here but err_server for a download, so the two classifiers cannot be
  // swapped.
  const Case cases[] = {
      {ExtractFailure::Damaged, "err_damaged"}, {ExtractFailure::TooLarge, "err_damaged"},
      {ExtractFailure::NoSpace, "err_space"},   {ExtractFailure::Write, "err_space"},
      {ExtractFailure::Stopped, "err_damaged"}, {ExtractFailure::None, "err_damaged"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(failureKey(classifyUnpackFailure(static_cast<int>(c.failure))), c.key)
        << static_cast<int>(c.failure);
  }
}

TEST(FailureMessage, TheFiveClassesHaveFiveKeys) {
  const FailureClass all[] = {FailureClass::Network, FailureClass::Server, FailureClass::Slow,
                              FailureClass::Damaged, FailureClass::Space};
  const std::string keys[] = {"err_network", "err_server", "err_slow", "err_damaged", "err_space"};
  // The index pairs the two arrays, so their order must match. The std::string side makes
  // EXPECT_EQ compare text instead of addresses.
  for (std::size_t i = 0; i < std::size(all); ++i) EXPECT_EQ(failureKey(all[i]), keys[i]);
}

}  // namespace
}  // namespace wf
