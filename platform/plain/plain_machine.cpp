// The few process services that the faces otherwise give, for a program
// that has no face (booklift): the environment as the host has it.
#include <cstdlib>

#include "platform/process/host_process.h"

const char* host_getenv(const char* name) { return std::getenv(name); }
