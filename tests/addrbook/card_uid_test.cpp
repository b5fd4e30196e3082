// The cards' derived UIDs: SHA-1 against RFC 3174's test vectors and the
// block boundaries of its padding, the UUIDs against values worked out
// apart (Python's uuid.uuid5 in the same namespace), and the table that
// counts the occurrences.
#include <gtest/gtest.h>

#include <string>

#include "addrbook/records/card_uid.h"
#include "addrbook/records/occurrence_table.h"
#include "addrbook/records/sha1.h"
#include "tests/support/param_names.h"

namespace {

std::string hex(const Sha1Digest& digest) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : digest) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

std::string repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

struct DigestCase {
  const char* label;
  std::string message;
  const char* digest;
};
void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.label; }

class Sha1Vectors : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha1Vectors, Digest) { EXPECT_EQ(hex(sha1(GetParam().message)), GetParam().digest); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Sha1Vectors,
    ::testing::Values(
        DigestCase{"rfc3174 test 1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        DigestCase{"rfc3174 test 2", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        DigestCase{"rfc3174 test 3", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        DigestCase{"rfc3174 test 4", repeat("0123456701234567012345670123456701234567012345670123456701234567", 10),
                   "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
        DigestCase{"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // The length still fits the last block at 55 bytes, not at 56.
        DigestCase{"55 bytes", std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        DigestCase{"56 bytes", std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
        DigestCase{"63 bytes", std::string(63, 'x'), "0ddc4e0cccd9a12850deb5abb0853a4425559fec"},
        DigestCase{"64 bytes", std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
        DigestCase{"119 bytes", std::string(119, 'x'), "4300320394f7ee239bcdce7d3b8bcee173a0cd5c"}),
    param_name_by(&DigestCase::label));

TEST(CardUid, NameBasedVersion5InTheBooksNamespace) {
  struct Case {
    const char* index;
    const char* address;
    uint64_t n;
    const char* uid;
  };
  const Case cases[] = {
      {"ANNA", "anna@example.org", 1, "e4b6877b-da4a-5764-a4ee-5e60873f1347"},
      {"ANNA", "a@x", 1, "131e7e5b-a7c7-5d70-a5fa-4d01679821ad"},
      {"ANNA", "a@x", 2, "c555dff0-b16e-555c-ad76-6455d01194cd"},  // the second of one pair differs
      {"K\xC3\xB6LN", "", 1, "51e41465-f402-5bc4-bc9c-c8faff1b6a74"},
      {"", "", 1, "505525e2-eb69-50d7-8d56-e472dce9bfb3"},
      {"", "", 2, "75667bff-6025-5917-8038-7f8fe2cc785b"},
  };
  for (const Case& c : cases) {
    const std::string uid = card_uid(c.index, c.address, c.n);
    EXPECT_EQ(uid, c.uid) << c.index << " " << c.address << " " << c.n;
    EXPECT_TRUE(card_uid_form(uid)) << uid;
  }
  // The parts are kept apart: moving a byte from index to address is another card.
  EXPECT_NE(card_uid("AB", "c", 1), card_uid("A", "Bc", 1));
}

TEST(CardUid, FormOfTheDerivedUidsOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"e4b6877b-da4a-5764-a4ee-5e60873f1347", true},  {"e4b6877b-da4a-5764-b4ee-5e60873f1347", true},
      {"E4B6877B-DA4A-5764-A4EE-5E60873F1347", false},  // never written in capitals
      {"e4b6877b-da4a-4764-a4ee-5e60873f1347", false},  // version 4: someone else's
      {"e4b6877b-da4a-5764-c4ee-5e60873f1347", false},  // not the RFC 4122 variant
      {"e4b6877b-da4a-5764-a4ee-5e60873f134", false},  {"e4b6877bxda4a-5764-a4ee-5e60873f1347", false},
      {"e4b6877b-da4a-5764-a4ee-5e60873f134g", false}, {"", false},
  };
  for (const auto& [text, form] : cases) EXPECT_EQ(card_uid_form(text), form) << text;
}

TEST(OccurrenceTable, CountsEachHashApart) {
  OccurrenceTable table;
  table.reserve(4);
  EXPECT_EQ(table.count(occurrence_hash("a")), 1u);
  EXPECT_EQ(table.count(occurrence_hash("b")), 1u);
  EXPECT_EQ(table.count(occurrence_hash("a")), 2u);
  EXPECT_EQ(table.count(occurrence_hash("a")), 3u);
  EXPECT_EQ(table.count(occurrence_hash("b")), 2u);
  // A hash whose fingerprint is all zero bits is still counted.
  EXPECT_EQ(table.count(0), 1u);
  EXPECT_EQ(table.count(0), 2u);
}

TEST(OccurrenceTable, GrowingKeepsTheCounts) {
  OccurrenceTable table;  // sized for nothing: it has to grow many times
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(table.count(occurrence_hash(std::to_string(i))), 1u) << i;
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(table.count(occurrence_hash(std::to_string(i))), 2u) << i;
  EXPECT_GE(table.bytes(), 20000 * sizeof(uint64_t));
}

TEST(OccurrenceTable, ReservedForTheBookItDoesNotGrow) {
  OccurrenceTable table;
  table.reserve(100000);
  const std::size_t bytes = table.bytes();
  EXPECT_LT(bytes, 100000 * 5 / 4 * sizeof(uint64_t));
  for (int i = 0; i < 100000; ++i) table.count(occurrence_hash(std::to_string(i)));
  EXPECT_EQ(table.bytes(), bytes);
}

TEST(OccurrenceTable, CountsPastASlotsFullCount) {
  OccurrenceTable table;
  const uint64_t hash = occurrence_hash("same");
  uint64_t last = 0;
  for (int i = 0; i < 70000; ++i) last = table.count(hash);
  EXPECT_EQ(last, 70000u);
  EXPECT_EQ(table.count(occurrence_hash("other")), 1u);
}

}  // namespace
