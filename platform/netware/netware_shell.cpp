// The NetWare workstation shell as this host offers it: the identity comes
// from the environment instead of a file server.
//   NETWARE_OBJECT_ID   the user's bindery object ID in hexadecimal; without
//                       it (or with a value that is not one) there is no
//                       network and the connection number is 0
//   NETWARE_CONNECTION  the connection number (0 to 255, 0 meaning no
//                       network; default 1)
//   NETWARE_USER        the object name (default: the login name)
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "platform/netware/host_netware.h"
#include "platform/process/host_process.h"

namespace {

constexpr uint8_t SHELL_FAILURE = 0xFF;
constexpr uint8_t SHELL_GET_CONNECTION_INFO = 0x16;
constexpr uint16_t USER_OBJECT_TYPE = 0x0001;  // a bindery user
constexpr std::size_t OBJECT_NAME_SIZE = 48;
constexpr std::size_t LOGIN_TIME_SIZE = 7;
constexpr uint16_t CONNECTION_INFO_REPLY_SIZE = 62;

bool parse_object_id(const char* text, uint32_t* id) {
  if (!text) return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  if (*text == '\0' || std::strlen(text) > 8) return false;
  uint32_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
    const int digit = std::isdigit(static_cast<unsigned char>(*p))
                          ? *p - '0'
                          : std::toupper(static_cast<unsigned char>(*p)) - 'A' + 10;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  *id = value;
  return true;
}

const char* login_name() {
  for (const char* variable : {"LOGNAME", "USER"}) {
    const char* value = host_getenv(variable);
    if (value && *value) return value;
  }
  const passwd* entry = getpwuid(geteuid());
  return entry && entry->pw_name ? entry->pw_name : "";
}

// The moment of the first question stands for the time of login.
void login_time(uint8_t* out) {
  static std::time_t first = std::time(nullptr);
  std::tm local{};
  localtime_r(&first, &local);
  out[0] = static_cast<uint8_t>(local.tm_year % 100);
  out[1] = static_cast<uint8_t>(local.tm_mon + 1);
  out[2] = static_cast<uint8_t>(local.tm_mday);
  out[3] = static_cast<uint8_t>(local.tm_hour);
  out[4] = static_cast<uint8_t>(local.tm_min);
  out[5] = static_cast<uint8_t>(local.tm_sec);
  out[6] = static_cast<uint8_t>(local.tm_wday);
}

}  // namespace

uint8_t host_netware_connection() {
  uint32_t id = 0;
  if (!parse_object_id(host_getenv("NETWARE_OBJECT_ID"), &id)) return 0;
  const char* connection = host_getenv("NETWARE_CONNECTION");
  if (connection && *connection) {
    char* end = nullptr;
    const long number = std::strtol(connection, &end, 10);
    if (*end == '\0' && number >= 0 && number <= 255) return static_cast<uint8_t>(number);
  }
  return 1;
}

uint8_t host_netware_call(uint8_t function, const uint8_t* request, uint8_t* reply) {
  if (function != 0xE3 || !request || !reply) return SHELL_FAILURE;
  const uint16_t request_length = static_cast<uint16_t>(request[0] | (request[1] << 8));
  if (request_length < 2 || request[2] != SHELL_GET_CONNECTION_INFO) return SHELL_FAILURE;
  const uint8_t connection = host_netware_connection();
  if (connection == 0 || request[3] != connection) return SHELL_FAILURE;
  // The reply's length word says how much room the caller gave.
  const uint16_t room = static_cast<uint16_t>(reply[0] | (reply[1] << 8));
  if (room < CONNECTION_INFO_REPLY_SIZE) return SHELL_FAILURE;

  uint32_t id = 0;
  parse_object_id(host_getenv("NETWARE_OBJECT_ID"), &id);
  const char* name = host_getenv("NETWARE_USER");
  if (!name) name = login_name();

  uint8_t* out = reply + 2;
  std::memset(out, 0, CONNECTION_INFO_REPLY_SIZE);
  // Numbers go high byte first, as on the wire.
  out[0] = static_cast<uint8_t>(id >> 24);
  out[1] = static_cast<uint8_t>(id >> 16);
  out[2] = static_cast<uint8_t>(id >> 8);
  out[3] = static_cast<uint8_t>(id);
  out[4] = static_cast<uint8_t>(USER_OBJECT_TYPE >> 8);
  out[5] = static_cast<uint8_t>(USER_OBJECT_TYPE & 0xFF);
  std::memcpy(out + 6, name, strnlen(name, OBJECT_NAME_SIZE - 1));
  login_time(out + 6 + OBJECT_NAME_SIZE);
  static_assert(6 + OBJECT_NAME_SIZE + LOGIN_TIME_SIZE + 1 == CONNECTION_INFO_REPLY_SIZE);
  return 0;
}
