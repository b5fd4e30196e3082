// Any bytes as a name both ways: a name the program gives comes back from
// the host exactly (so a created file is listed as it was typed), and a name
// found on disk becomes a code page 437 text that is never longer than the
// host's bytes, holds no NUL and no separator it did not have.
#include <cstring>
#include <string>

#include "platform/names/host_names.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  name = name.substr(0, std::strlen(name.c_str()));  // a C string ends at its NUL

  bool substituted = true;
  const std::string host = host_name_from_dos(name);
  FUZZ_CHECK(host_name_to_dos(host, &substituted) == name);
  FUZZ_CHECK(!substituted);
  FUZZ_CHECK(host.find('/') == std::string::npos || name.find('/') != std::string::npos);

  const std::string dos = host_name_to_dos(name, &substituted);
  FUZZ_CHECK(dos.size() <= name.size());
  FUZZ_CHECK(std::strlen(dos.c_str()) == dos.size());
  FUZZ_CHECK((dos.find('/') != std::string::npos) == (name.find('/') != std::string::npos));
  FUZZ_CHECK(!substituted || dos.find(HOST_NAME_SUBSTITUTE) != std::string::npos);
  return 0;
}
