/*
 * Command line front end of the content checks: it reads the options in pairs, runs the check
 * named by the first argument on the input named by the second, and turns the report into output
 * and an exit code.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/checker/catalogue_check.h"
#include "tools/checker/package_check.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: wordfinch-content check-catalogue FILE [--resources DIR]\n"
               "       wordfinch-content check-package ZIP [--id N] [--resources DIR]\n");
  return 2;
}

// Faults go to standard output and the reason for an unusable input to standard error, so a caller
// can collect the fault lines alone.
int finish(const wf::checker::CheckReport& report, const std::string& input) {
  if (report.unusable) {
    std::fprintf(stderr, "%s: unusable: %s\n", input.c_str(), report.why.c_str());
  }
  for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
  // Output is buffered and a failed write may show only here; returning 2 keeps lost fault lines
  // from looking like a finished check.
  if (std::fflush(stdout) != 0) return 2;
  return report.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string command = argv[1];
  std::string input = argv[2];
  wf::checker::PackageOptions options;
  for (int i = 3; i < argc; i += 2) {
    std::string flag = argv[i];
    if (i + 1 >= argc) return usage();
    std::string value = argv[i + 1];
    if (flag == "--resources") {
      options.resourcesDir = value;
    } else if (flag == "--id" && command == "check-package") {
      char* end = nullptr;
      long id = std::strtol(value.c_str(), &end, 10);
      // Refuses text without digits, trailing characters as in "12x", and values outside 1 to
      // 99999999, which also keeps the cast to int in range.
      if (end == value.c_str() || *end != '\0' || id <= 0 || id > 99999999) return usage();
      options.id = static_cast<int>(id);
    } else {
      return usage();
    }
  }
  if (command == "check-catalogue") {
    return finish(wf::checker::checkCatalogue(input, options.resourcesDir), input);
  }
  if (command == "check-package") return finish(wf::checker::checkPackage(input, options), input);
  return usage();
}
