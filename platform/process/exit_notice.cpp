// Lines for standard error that must outlive the screen: printed at the very
// end, after the terminal has been given back, so that they stay readable.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process/host_process.h"

namespace {

std::vector<std::string>& notices() {
  static std::vector<std::string> lines;
  return lines;
}

void print_notices() {
  for (const std::string& line : notices()) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

void host_exit_notice(const char* text) {
  if (!text) return;
  if (notices().empty()) std::atexit(print_notices);
  notices().push_back(text);
}
