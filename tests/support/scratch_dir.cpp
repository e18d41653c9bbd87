/*
 * Gives each ScratchDir object its own temporary folder and reads and writes whole files as bytes.
 * Failures to create or write are reported to the running test; those during removal are ignored.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace wf::test {

ScratchDir::ScratchDir() {
  // mkdtemp replaces the six X's in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "wf-test-XXXXXX").string();
  if (char* made = ::mkdtemp(pattern.data())) {
    path_ = std::string(made) + "/";
  } else {
    ADD_FAILURE() << "mkdtemp failed for " << pattern;
  }
}

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // Tests may leave folders without permissions behind; give them back before removal.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A folder gets its rights back before increment goes into it, as listing it needs them.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::string p = file(name);
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes, so an error in the last buffered bytes is seen by the check below.
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write " << p;
  return p;
}

}  // namespace wf::test
