#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace wf::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs a program with these arguments (no shell), its output captured through files in `scratch`.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& scratch);

// Runs a program (no shell) and waits; returns its exit status, or -1 when it could not run
// or did not exit normally. Standard output and error are captured into `output` when given;
// a non-empty `cwd` is the folder it runs in.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
               const std::string& cwd = "");

// A program running in the background, with its standard error sent to a file.
class BackgroundProcess {
 public:
  BackgroundProcess() = default;
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool start(const std::vector<std::string>& argv, const std::string& stderrPath);
  // Sends the signal and waits; returns the exit status (-1 when killed by a signal).
  int stop(int signal);
  // Sends the signal and waits at most `seconds`; a program still running then is killed and
  // -1 returned, so a program that ignores the signal fails a test instead of hanging it.
  int stopWithin(int signal, double seconds);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

}  // namespace wf::test
