// The layout records byte for byte: each field at its offset, words
// little-endian, and every byte pattern back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "keylayout/key_definition.h"

namespace {

// Checks the binding codec and the header codec in both directions. Each table row pairs a
// definition with literal bytes: the test encodes the definition, compares the bytes, then decodes
// the literal bytes and not the encoder's output, so one mistake made in both directions cannot
// cancel itself out. The header is checked at chosen offsets first, and then as whole byte
// patterns that go through decode and encode.
struct BindingCase {
  const char* what;
  KeyDefinition definition;
  KeyDefinitionBytes bytes;
};

const BindingCase kBindings[] = {
    {"end-of-list entry", {{0, 0, 0}, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"one plain key", {{0x0044, 0, 0}, 0x4F20}, {0x44, 0x00, 0, 0, 0, 0, 0x20, 0x4F}},
    {"three keys, high codes", {{0x4820, 0x0011, 0x8420}, 0x1320}, {0x20, 0x48, 0x11, 0x00, 0x20, 0x84, 0x20, 0x13}},
    {"no keys, a command", {{0, 0, 0}, 0x0139}, {0, 0, 0, 0, 0, 0, 0x39, 0x01}},
    {"a key after a zero is kept", {{0xFFFF, 0, 0x0044}, 0}, {0xFF, 0xFF, 0, 0, 0x44, 0, 0, 0}},
    {"all bits set", {{0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(KeyDefinitionCodec, BindingIsFourLittleEndianWordsBothWays) {
  for (const BindingCase& c : kBindings) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(key_definition_encode(c.definition), c.bytes);
    const KeyDefinition back = key_definition_decode(c.bytes);
    for (int i = 0; i < KEY_DEFINITION_KEYS; ++i) EXPECT_EQ(back.keys[i], c.definition.keys[i]) << i;
    EXPECT_EQ(back.command, c.definition.command);
  }
}

TEST(KeyDefinitionCodec, HeaderFieldsAtTheirOffsets) {
  KeyDefinitionFileHeader header{};
  std::memcpy(header.long_name, "My keys", 7);
  // Offset 50 is the last byte of the name. The flags follow at 51 and 52, and the reserved bytes
  // fill 53 to 127, so reserved[74] lands at 53 + 74 = 127.
  header.long_name[50] = 'Z';
  header.system_file = 1;
  header.second_char_as_ctrl = 2;
  header.reserved[0] = 0xAA;
  header.reserved[74] = 0x55;

  const KeyFileHeaderBytes bytes = key_header_encode(header);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 7), "My keys");
  EXPECT_EQ(bytes[7], 0);
  EXPECT_EQ(bytes[50], 'Z');
  EXPECT_EQ(bytes[51], 1);
  EXPECT_EQ(bytes[52], 2);
  EXPECT_EQ(bytes[53], 0xAA);
  EXPECT_EQ(bytes[127], 0x55);

  const KeyDefinitionFileHeader back = key_header_decode(bytes);
  // Compares the whole name field, because the 'Z' at offset 50 lies behind the first zero, where
  // a string comparison would stop.
  EXPECT_EQ(std::memcmp(back.long_name, header.long_name, KEY_LONG_NAME_SIZE), 0);
  EXPECT_EQ(back.system_file, 1);
  EXPECT_EQ(back.second_char_as_ctrl, 2);
  EXPECT_EQ(std::memcmp(back.reserved, header.reserved, KEY_RESERVED_SIZE), 0);
}

// The header holds no text rule of its own: a long name without a zero, flag
// bytes other than 0 and 1 and reserved bytes all come back as they were.
TEST(KeyDefinitionCodec, AnyHeaderBytesComeBackUnchanged) {
  const struct {
    const char* what;
    uint8_t (*byte)(std::size_t offset);
  } patterns[] = {
      {"all zero", [](std::size_t) -> uint8_t { return 0; }},
      {"all 0xFF", [](std::size_t) -> uint8_t { return 0xFF; }},
      {"each its offset", [](std::size_t i) { return static_cast<uint8_t>(i); }},
      {"each its offset, inverted", [](std::size_t i) { return static_cast<uint8_t>(~i); }},
  };
  // In the offset pattern all 128 bytes differ, so swapped or shifted fields show up. The inverted
  // one runs from 255 down to 128 and so sets the top bit everywhere.
  for (const auto& p : patterns) {
    SCOPED_TRACE(p.what);
    KeyFileHeaderBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = p.byte(i);
    EXPECT_EQ(key_header_encode(key_header_decode(bytes)), bytes);
  }
}

}  // namespace
