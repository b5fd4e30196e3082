// The NetWare identity from the shell stand-in, and the user profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "keylayout/netware.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Starts each test without a network identity and with volume SYS mapped to a temporary directory,
// so mail directories can be built on the host.
class NetwareTest : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    for (const char* v : {"NETWARE_OBJECT_ID", "NETWARE_CONNECTION", "NETWARE_USER"}) {
      headless_setenv(v, nullptr);
    }
    netware_reset();
    // Volume names are looked up in the process environment.
    setenv("NETWARE_VOLUME_SYS", volume.path().c_str(), 1);
  }
  // The process environment outlives the test, while the directory the variable names goes away
  // with the fixture.
  void TearDown() override { unsetenv("NETWARE_VOLUME_SYS"); }

  // Creates the directory but not the file, and returns the host path for the test to write to.
  std::string mailbox_file(const std::string& directory, const std::string& name) {
    std::filesystem::create_directories(volume.path() / directory);
    return (volume.path() / directory / name).string();
  }

  TempDir volume;
};

// A null object_id or connection means that the variable is not set; expected 0 means no network.
struct ConnectionCase {
  const char* what;
  const char* object_id;
  const char* connection;
  uint16_t expected;
};

// The identity decides first: without a valid one the result is 0, whatever the connection says.
// With one, a connection that is missing, not a number or above 255 gives 1. The identity
// 123456789 has nine hexadecimal digits, 36 bits, and so is refused.
const ConnectionCase kConnectionCases[] = {
    {"no identity: no network", nullptr, nullptr, 0},
    {"empty identity", "", nullptr, 0},
    {"identity that is not hexadecimal", "4G21", nullptr, 0},
    {"identity longer than 32 bits", "123456789", nullptr, 0},
    {"identity alone", "4F21", nullptr, 1},
    {"identity with 0x", "0x4f21", nullptr, 1},
    {"chosen connection", "4F21", "7", 7},
    {"highest connection", "4F21", "255", 255},
    {"connection out of range falls back", "4F21", "300", 1},
    {"connection that is no number falls back", "4F21", "seven", 1},
    {"connection without identity", nullptr, "7", 0},
};

TEST_F(NetwareTest, ConnectionNumberFromTheEnvironment) {
  for (const ConnectionCase& c : kConnectionCases) {
    SCOPED_TRACE(c.what);
    headless_setenv("NETWARE_OBJECT_ID", c.object_id);
    // Both variables are set on each pass, null included, so a value from an earlier row cannot
    // leak into the next.
    headless_setenv("NETWARE_CONNECTION", c.connection);
    EXPECT_EQ(netware_connection_number(), c.expected);
  }
}

TEST_F(NetwareTest, ShellReplyIsLaidOutHighByteFirst) {
  headless_setenv("NETWARE_OBJECT_ID", "00001A2B");
  headless_setenv("NETWARE_USER", "ALICE");
  // The first two bytes are the length of what follows, low byte first: 2 bytes, the subfunction
  // 0x16 and connection 1.
  const uint8_t request[4] = {2, 0, 0x16, 1};
  uint8_t reply[64];
  // The filler is not zero, so the zero bytes checked below must have been written by the call.
  std::memset(reply, 0xEE, sizeof reply);
  // The caller states the room for the reply in the same form: 64 bytes less the two of the length
  // itself is 62.
  reply[0] = 62;
  reply[1] = 0;
  ASSERT_EQ(host_netware_call(0xE3, request, reply), 0);
  EXPECT_EQ(reply[2], 0x00);
  EXPECT_EQ(reply[3], 0x00);
  EXPECT_EQ(reply[4], 0x1A);
  EXPECT_EQ(reply[5], 0x2B);
  EXPECT_EQ(reply[6], 0x00);  // a user object, type 1
  EXPECT_EQ(reply[7], 0x01);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 8)), "ALICE");
  // The name field is 48 bytes long from offset 8. ALICE takes five, and offsets 13 to 55 must
  // have been cleared over the filler.
  for (int i = 8 + 5; i < 8 + 48; ++i) EXPECT_EQ(reply[i], 0) << "name byte " << i - 8;
  // The login time follows the name at offset 56, and its second byte, at 57, is the month.
  EXPECT_GE(reply[8 + 48 + 1], 1);  // login month
  EXPECT_LE(reply[8 + 48 + 1], 12);
}

// Connection 1 is the session's own, so asking for 2 fails, as does another subfunction.
TEST_F(NetwareTest, ShellRefusesWhatItCannotAnswer) {
  headless_setenv("NETWARE_OBJECT_ID", "4F21");
  uint8_t reply[64] = {62, 0};
  const uint8_t other_connection[4] = {2, 0, 0x16, 2};
  const uint8_t other_subfunction[4] = {2, 0, 0x17, 1};
  EXPECT_NE(host_netware_call(0xE3, other_connection, reply), 0);
  EXPECT_NE(host_netware_call(0xE3, other_subfunction, reply), 0);
  // Announces room for 20 bytes although the array is larger. The call must go by the announced
  // size and fail without writing a partial reply.
  uint8_t small_reply[64] = {20, 0};
  const uint8_t request[4] = {2, 0, 0x16, 1};
  EXPECT_NE(host_netware_call(0xE3, request, small_reply), 0);
  for (int i = 2; i < 64; ++i) ASSERT_EQ(small_reply[i], 0) << "reply byte " << i;
}

TEST_F(NetwareTest, ConnectionInformationParsesTheReply) {
  headless_setenv("NETWARE_OBJECT_ID", "00001A2B");
  headless_setenv("NETWARE_USER", "SUPERVISOR");
  char name[NETWARE_NAME_SIZE];
  uint16_t type = 0;
  uint32_t id = 0;
  uint8_t login[NETWARE_LOGIN_TIME_SIZE] = {};
  ASSERT_EQ(netware_connection_info(netware_connection_number(), name, &type, &id, login), 0);
  // The reply carries the id high byte first; the parsed value is in the host's order again.
  EXPECT_EQ(id, 0x1A2Bu);
  EXPECT_EQ(type, 1);
  EXPECT_STREQ(name, "SUPERVISOR");
  // Every output may be left out.
  EXPECT_EQ(netware_connection_info(1, nullptr, nullptr, nullptr, nullptr), 0);
}

// SetUp removed NETWARE_USER, so LOGNAME is used. Once NETWARE_USER is set below it wins, although
// LOGNAME is still there.
TEST_F(NetwareTest, UserNameDefaultsToTheLoginName) {
  headless_setenv("NETWARE_OBJECT_ID", "4F21");
  headless_setenv("LOGNAME", "bob");
  char name[NETWARE_NAME_SIZE];
  ASSERT_EQ(netware_connection_info(1, name, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "bob");

  // A name longer than the field keeps its first 47 characters.
  headless_setenv("NETWARE_USER", std::string(60, 'X').c_str());
  ASSERT_EQ(netware_connection_info(1, name, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(name), std::string(47, 'X'));
}

// Connection 9 is not the session's own, so the call fails. The outputs hold recognisable values
// to show that a failure touches none of them.
TEST_F(NetwareTest, FailedCallWritesNoOutput) {
  headless_setenv("NETWARE_OBJECT_ID", "4F21");
  char name[NETWARE_NAME_SIZE] = "unchanged";
  uint16_t type = 0x5555;
  uint32_t id = 0x12345678;
  EXPECT_NE(netware_connection_info(9, name, &type, &id, nullptr), 0);
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(type, 0x5555);
  EXPECT_EQ(id, 0x12345678u);
}

TEST(NetwareSwap, ExchangesByteOrder) {
  EXPECT_EQ(swap16(0x1A2B), 0x2B1A);
  EXPECT_EQ(swap16(0x00FF), 0xFF00);
  EXPECT_EQ(swap32(0x2B1A0000u), 0x00001A2Bu);
  EXPECT_EQ(swap32(0x12345678u), 0x78563412u);
  // The top bit is set here: a swap that shifted a signed value would spread ones over the result
  // instead of giving 0x010000FF.
  EXPECT_EQ(swap32(0xFF000001u), 0x010000FFu);
}

// The id is set directly, without the identity lookup. 0x1A2B becomes the directory name 1A2B,
// with no leading zeros.
TEST_F(NetwareTest, ProfileIsReadFromTheMailDirectory) {
  netware_object_id = 0x1A2B;
  Bytes profile(500, 0);
  const std::string home = "SYS:HOMES/ALICE";
  std::memcpy(profile.data() + 92, home.c_str(), home.size());
  // Offset 457 is the last byte of the block. The file is 500 bytes long, so the read must stop
  // there and drop the rest.
  profile[457] = 0x99;
  profile[458] = 0x77;  // beyond the block
  write_bytes(mailbox_file("MAIL/1A2B", "USRMAIL.PRO"), profile);

  read_user_profile();
  EXPECT_EQ(user_profile.bytes[457], 0x99);
  char out[65];
  ASSERT_TRUE(user_profile_home_mailbox(user_profile, out, sizeof out));
  EXPECT_STREQ(out, "SYS:HOMES/ALICE");
}

TEST_F(NetwareTest, ShortProfileLeavesTheHomeMailboxEmpty) {
  netware_object_id = 0x1A2B;
  // 92 bytes end just before the home mailbox, which starts at offset 92. That field stays zero,
  // and an empty mailbox still counts as success.
  write_bytes(mailbox_file("MAIL/1A2B", "USRMAIL.PRO"), Bytes(92, 0x41));
  read_user_profile();
  EXPECT_EQ(user_profile.bytes[91], 0x41);
  char out[65] = "x";
  ASSERT_TRUE(user_profile_home_mailbox(user_profile, out, sizeof out));
  EXPECT_STREQ(out, "");
}

TEST_F(NetwareTest, MissingProfileLeavesTheBlockZero) {
  netware_object_id = 0x4F21;
  write_bytes(mailbox_file("MAIL/1A2B", "USRMAIL.PRO"), Bytes(200, 0x41));  // someone else's
  read_user_profile();
  for (uint8_t b : user_profile.bytes) ASSERT_EQ(b, 0);
}

// The id gives ABC in capitals while the directory and file are in lower case, so the lookup has
// to ignore case even where the host's file system does not.
TEST_F(NetwareTest, ProfileDirectoryMatchesWhateverItsCase) {
  netware_object_id = 0xABC;
  Bytes profile(120, 0);
  std::memcpy(profile.data() + 92, "SYS:X", 5);
  write_bytes(mailbox_file("mail/abc", "usrmail.pro"), profile);
  read_user_profile();
  char out[65];
  ASSERT_TRUE(user_profile_home_mailbox(user_profile, out, sizeof out));
  EXPECT_STREQ(out, "SYS:X");
}

// The home mailbox is a directory of a volume; a text that names none would
// lead anywhere on the host, and the standard mailbox is used instead.
TEST(UserProfileHomeMailbox, OnlyAVolumePathIsTaken) {
  const struct {
    const char* text;
    const char* home;
  } cases[] = {
      {"SYS:HOMES/ALICE", "SYS:HOMES/ALICE"},
      {"F:\\MAIL\\X", "F:\\MAIL\\X"},
      {"/etc", ""},
      {"..\\..\\x", ""},
      {"HOMES/A:B", ""},
      {":X", ""},
      {"SYS", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    UserProfile profile{};
    std::memcpy(profile.bytes + USER_PROFILE_HOME_MAILBOX, c.text, std::strlen(c.text));
    char out[65] = "x";
    EXPECT_TRUE(user_profile_home_mailbox(profile, out, sizeof out));
    EXPECT_STREQ(out, c.home);
  }
}

TEST(UserProfileHomeMailbox, BoundedByTheBlockAndTheBuffer) {
  UserProfile profile;
  std::memset(profile.bytes, 'A', sizeof profile.bytes);  // no terminator at all
  // The volume prefix makes the text acceptable, so that its length alone is tested. It runs from
  // offset 92 to the end of the block, 366 characters, which fit in 400 bytes but not in 65.
  std::memcpy(profile.bytes + USER_PROFILE_HOME_MAILBOX, "SYS:", 4);
  char big[400];
  ASSERT_TRUE(user_profile_home_mailbox(profile, big, sizeof big));
  EXPECT_EQ(std::strlen(big), USER_PROFILE_SIZE - USER_PROFILE_HOME_MAILBOX);
  char small[65] = "x";
  // Text that does not fit is not cut: the result is false and the buffer holds an empty string,
  // since a shortened path would name another directory.
  EXPECT_FALSE(user_profile_home_mailbox(profile, small, sizeof small));
  EXPECT_STREQ(small, "");
}

}  // namespace
