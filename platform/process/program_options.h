// The options every program of the system answers alike: --help, --version,
// and a refusal of any other "--word", so that it is never taken for a file
// name.
#pragma once

enum ProgramOption {
  PROGRAM_OPTION_NONE,     // not an option: a name, "-", "--", or a DOS switch
  PROGRAM_OPTION_HELP,     // --help
  PROGRAM_OPTION_VERSION,  // --version
  PROGRAM_OPTION_UNKNOWN,  // any other argument that begins with "--"
};

ProgramOption program_option(const char* argument);

// The program's name for the messages the host layer gives on its behalf
// ("sysbook: cannot open the terminal ..."); until a program sets it, the
// name it was started by.
void program_name_set(const char* name);
const char* program_name();

// The version set in the build, the same for all three programs.
const char* program_version();

// "PROGRAM (Corvane Mail) VERSION" and a line feed on standard output.
void program_print_version(const char* program);

// "PROGRAM: unknown option ARGUMENT" on standard error.
void program_report_unknown(const char* program, const char* argument);
