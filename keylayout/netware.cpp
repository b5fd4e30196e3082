// NetWare identity and the user profile.
#include "keylayout/netware.h"

#include <cstdio>
#include <cstring>

#include "platform/host.h"

uint16_t netware_connection = 0;
uint32_t netware_object_id = 0;
UserProfile user_profile = {};

void netware_reset() {
  netware_connection = 0;
  netware_object_id = 0;
  user_profile = {};
}

namespace {

constexpr uint8_t GET_CONNECTION_INFORMATION = 0x16;
constexpr uint16_t CONNECTION_INFO_ROOM = 62;

}  // namespace

uint16_t netware_call(uint8_t function, const uint8_t* request, uint8_t* reply) {
  if (function == 0xDC) return host_netware_connection();
  return host_netware_call(function, request, reply);
}

uint16_t swap16(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

uint32_t swap32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

uint16_t netware_connection_number() { return netware_call(0xDC, nullptr, nullptr) & 0xFF; }

uint16_t netware_connection_info(uint16_t connection, char* name, uint16_t* type, uint32_t* object_id,
                                 uint8_t* login_time) {
  uint8_t request[4] = {2, 0, GET_CONNECTION_INFORMATION, static_cast<uint8_t>(connection)};
  uint8_t reply[2 + CONNECTION_INFO_ROOM] = {CONNECTION_INFO_ROOM & 0xFF, CONNECTION_INFO_ROOM >> 8};
  const uint16_t result = netware_call(0xE3, request, reply);
  if (result != 0) return result;

  const uint8_t* info = reply + 2;
  if (object_id) {
    // The wire bytes are high byte first: read as a little-endian word and
    // swapped, the first byte becomes the most significant.
    *object_id = swap32(
        static_cast<uint32_t>(info[0] | (info[1] << 8) | (info[2] << 16) | (static_cast<uint32_t>(info[3]) << 24)));
  }
  if (type) *type = swap16(static_cast<uint16_t>(info[4] | (info[5] << 8)));
  if (name) {
    std::memcpy(name, info + 6, NETWARE_NAME_SIZE - 1);
    name[NETWARE_NAME_SIZE - 1] = '\0';
  }
  if (login_time) std::memcpy(login_time, info + 6 + NETWARE_NAME_SIZE, NETWARE_LOGIN_TIME_SIZE);
  return 0;
}

void read_user_profile() {
  char path[80];
  std::snprintf(path, sizeof path, "SYS:MAIL/%lX/USRMAIL.PRO", static_cast<unsigned long>(netware_object_id));
  // A FIFO or a device in its place must not hang or flood the start.
  std::FILE* file = host_fopen_regular(path);
  if (!file) return;
  const std::size_t got = std::fread(user_profile.bytes, 1, USER_PROFILE_SIZE, file);
  (void)got;  // a short profile fills what it has
  std::fclose(file);
}

bool user_profile_home_mailbox(const UserProfile& profile, char* out, std::size_t out_size) {
  const auto* text = reinterpret_cast<const char*>(profile.bytes + USER_PROFILE_HOME_MAILBOX);
  // The mail client writes the file; nothing guarantees the terminator.
  std::size_t length = strnlen(text, USER_PROFILE_SIZE - USER_PROFILE_HOME_MAILBOX);
  if (out_size == 0) return false;
  if (length >= out_size) {
    out[0] = '\0';
    return false;
  }
  // The home mailbox is a directory on the file server: a text that names
  // no volume ("SYS:...") would lead anywhere on the host, so the standard
  // mailbox is used instead. A volume path cannot leave its volume.
  std::size_t prefix = 0;
  while (prefix < length && text[prefix] != ':' && text[prefix] != '\\' && text[prefix] != '/') ++prefix;
  if (prefix == 0 || prefix >= length || text[prefix] != ':') length = 0;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return true;
}
