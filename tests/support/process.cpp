/*
 * Starts child programs directly and turns the way they end into one number: the exit code, or -1
 * for any other end. runProcess and runProgram wait for the child and collect its output, the
 * first through files, the second through a pipe. BackgroundProcess keeps the child's pid from
 * start to stop; pid_ goes back to -1 once the child has been waited for, so a later stop cannot
 * signal a number the system has since given to another process.
 */
#include "support/process.h"

#include "support/scratch_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace wf::test {

namespace {

// The pointers lead into the strings of argv, which must therefore outlive the result unchanged.
// The closing null marks the end of the list for exec and posix_spawn.
std::vector<char*> toArgv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// Only an interrupted wait is retried: any other failure would repeat for ever.
int exitStatus(pid_t pid) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& scratch) {
  ProcessResult result;
  std::string outPath = scratch + "process.out";
  std::string errPath = scratch + "process.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> args = toArgv(argv);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path here; execvp in the functions
  // below does search it.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  result.exitCode = exitStatus(pid);
  result.out = readFileBytes(outPath);
  result.err = readFileBytes(errPath);
  return result;
}

int runProgram(const std::vector<std::string>& argv, std::string* output, const std::string& cwd) {
  int fds[2] = {-1, -1};
  if (output != nullptr && pipe(fds) != 0) return -1;
  std::vector<char*> args = toArgv(argv);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    if (output != nullptr) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
    }
    execvp(args[0], args.data());
    // _exit and not exit: the child has copies of the parent's unflushed buffers and exit
    // handlers, which must not run a second time.
    _exit(127);
  }
  if (output != nullptr) {
    // read reports the end only when every copy of the write end is closed, the parent's own
    // included. Reading comes before the wait, since a child that fills the pipe blocks until
    // someone empties it.
    close(fds[1]);
    output->clear();
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
    close(fds[0]);
  }
  return exitStatus(pid);
}

BackgroundProcess::~BackgroundProcess() {
  if (pid_ > 0) stop(SIGKILL);
}

bool BackgroundProcess::start(const std::vector<std::string>& argv, const std::string& stderrPath) {
  std::vector<char*> args = toArgv(argv);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  pid_ = pid;
  return true;
}

int BackgroundProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = exitStatus(pid_);
  pid_ = -1;
  return status;
}

int BackgroundProcess::stopWithin(int signal, double seconds) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  pid_t got = 0;
  // With WNOHANG, 0 means the child is still running.
  while ((got = waitpid(pid_, &status, WNOHANG)) == 0 || (got < 0 && errno == EINTR)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      stop(SIGKILL);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  if (got < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wf::test
