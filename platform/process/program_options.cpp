// --help, --version and unknown long options, alike in all three programs.
#include "platform/process/program_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef CORVANE_VERSION
#error "CORVANE_VERSION comes from the build (project VERSION in CMakeLists.txt)"
#endif

ProgramOption program_option(const char* argument) {
  if (!argument || std::strncmp(argument, "--", 2) != 0 || argument[2] == '\0') return PROGRAM_OPTION_NONE;
  if (std::strcmp(argument, "--help") == 0) return PROGRAM_OPTION_HELP;
  if (std::strcmp(argument, "--version") == 0) return PROGRAM_OPTION_VERSION;
  return PROGRAM_OPTION_UNKNOWN;
}

namespace {

const char* set_name = nullptr;

}  // namespace

void program_name_set(const char* name) { set_name = name; }

const char* program_name() { return set_name ? set_name : program_invocation_short_name; }

const char* program_version() { return CORVANE_VERSION; }

void program_print_version(const char* program) {
  std::printf("%s (Corvane Mail) %s\n", program, CORVANE_VERSION);
  std::fflush(stdout);
}

void program_report_unknown(const char* program, const char* argument) {
  std::fprintf(stderr, "%s: unknown option %s\n", program, argument);
}
