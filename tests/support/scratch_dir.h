#pragma once

#include <string>

namespace wf::test {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Ends with "/".
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }
  // Writes the bytes to a file in the folder and returns its path; fails the test on error.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

}  // namespace wf::test
