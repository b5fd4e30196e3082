// Any bytes as the user profile in the home mailbox: the reader fills the
// profile block with what the file has and no more, and the home mailbox
// taken from it always fits the buffer it is copied into, terminated.
//
// Input: the size of the caller's buffer, then the file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "keylayout/netware.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint32_t kObjectId = 0x1A2B3C;

// SYS: maps to a directory of the scratch area, with the user's mailbox in it.
std::string profile_path() {
  static const std::string path = [] {
    const std::filesystem::path volume = fuzz_scratch().path() / "SYS";
    std::filesystem::create_directories(volume / "MAIL" / "1A2B3C");
    setenv("NETWARE_VOLUME_SYS", volume.c_str(), 1);
    return (volume / "MAIL" / "1A2B3C" / "USRMAIL.PRO").string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t out_size = data[0];
  const uint8_t* file = data + 1;
  const std::size_t file_size = size - 1;
  fuzz_write_file(profile_path(), file, file_size);

  netware_object_id = kObjectId;
  std::memset(user_profile.bytes, 0xC3, USER_PROFILE_SIZE);
  read_user_profile();
  for (std::size_t i = 0; i < USER_PROFILE_SIZE; ++i) {
    FUZZ_CHECK(user_profile.bytes[i] == (i < file_size ? file[i] : 0xC3));
  }

  // Exactly out_size bytes, so that a write past them is caught.
  std::vector<char> out(out_size);
  const bool fits = user_profile_home_mailbox(user_profile, out.data(), out_size);
  const char* text = reinterpret_cast<const char*>(user_profile.bytes + USER_PROFILE_HOME_MAILBOX);
  const std::size_t length = strnlen(text, USER_PROFILE_SIZE - USER_PROFILE_HOME_MAILBOX);
  FUZZ_CHECK(fits == (length < out_size));
  // A home mailbox that names no volume ("SYS:") gives the standard one.
  const std::size_t prefix = std::min(std::strcspn(std::string(text, length).c_str(), ":\\/"), length);
  const bool names_volume = prefix > 0 && prefix < length && text[prefix] == ':';
  if (fits && names_volume) {
    FUZZ_CHECK(std::memcmp(out.data(), text, length) == 0 && out[length] == 0);
  } else if (fits) {
    FUZZ_CHECK(out[0] == 0);
  } else if (out_size > 0) {
    FUZZ_CHECK(out[0] == 0);
  }
  return 0;
}
