// The NetWare client layer: the workstation's connection number, the
// logged-in user's identity, and the user profile block that may name a
// home mailbox other than the standard one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t NETWARE_NAME_SIZE = 48;
constexpr std::size_t NETWARE_LOGIN_TIME_SIZE = 7;
constexpr std::size_t USER_PROFILE_SIZE = 458;
constexpr std::size_t USER_PROFILE_HOME_MAILBOX = 92;

struct UserProfile {
  uint8_t bytes[USER_PROFILE_SIZE];
};

// The identity found at start-up: 0 connection without a network, 0 object
// ID when none was obtained, an all-zero profile when none was read.
extern uint16_t netware_connection;
extern uint32_t netware_object_id;
extern UserProfile user_profile;
// Back to that: no network, no object ID, no profile (for tests).
void netware_reset();

// The shell's one entry: function 0xDC takes no buffers; 0xE3 takes a
// request and a reply buffer, each beginning with its length word.
// Returns the shell's AL.
uint16_t netware_call(uint8_t function, const uint8_t* request, uint8_t* reply);
uint16_t swap16(uint16_t value);
uint32_t swap32(uint32_t value);

uint16_t netware_connection_number();
// Get Connection Information for `connection`. Each output may be null;
// name needs NETWARE_NAME_SIZE bytes, login_time NETWARE_LOGIN_TIME_SIZE.
// Returns 0, or the shell's error code with no output written.
uint16_t netware_connection_info(uint16_t connection, char* name, uint16_t* type, uint32_t* object_id,
                                 uint8_t* login_time);
// Reads the first bytes of SYS:MAIL/<object ID>/USRMAIL.PRO into
// user_profile; a file that does not open leaves the block as it was.
void read_user_profile();

// The profile's home mailbox directory ("" for the standard one, and for a
// text that names no volume), copied into out; false when it does not fit into out_size bytes (out is then "").
bool user_profile_home_mailbox(const UserProfile& profile, char* out, std::size_t out_size);
