// booklift's exchange formats: what each writes for small books, byte for
// byte; what each reads, with the changes a code page 437 book needs; round
// trips of every byte value; inputs that do not parse.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "addrbook/entries/entry_lookup.h"
#include "addrbook/records/book_formats.h"
#include "addrbook/records/book_text_map.h"
#include "addrbook/records/book_transfer.h"
#include "platform/process/stop_note.h"
#include "tests/support/param_names.h"
#include "tests/support/stop_requests.h"
#include "tests/support/temp_dir.h"

namespace {

// An entry from the book's own bytes (code page 437); a text may fill its
// field, as a file may hold it.
AddressEntry entry(const std::string& index, const std::string& name, const std::string& address) {
  // Only the text bytes are copied in below, so what follows a short text in its field is what a
  // default AddressEntry holds there. The comparisons that use these entries look at those bytes
  // too.
  AddressEntry e;
  // An import stores its entries with this flag set, and same_entry compares the flags byte as
  // well. Without the flag here no expected entry would match an imported one.
  e.flags = ENTRY_FLAG_MARKED;
  // EXPECT_LE reports a text that is too long but lets the function go on, so each copy below is
  // still bounded by std::min and cannot run past its field.
  EXPECT_LE(index.size(), e.short_name.size());
  EXPECT_LE(name.size(), e.name.size());
  EXPECT_LE(address.size(), e.address.size());
  std::memcpy(e.short_name.data(), index.data(), std::min(index.size(), e.short_name.size()));
  std::memcpy(e.name.data(), name.data(), std::min(name.size(), e.name.size()));
  std::memcpy(e.address.data(), address.data(), std::min(address.size(), e.address.size()));
  return e;
}

// Makes an entry readable in a failure message: printable ASCII stands as it is, any other byte as
// \xNN, and a bar closes each field. An entry with flags 0, index BOB, name Bob and address b@x
// gives "flags 0 [BOB|Bob|b@x|]". The vdir test also compares and sorts entries by this text.
std::string describe(const AddressEntry& e) {
  std::string out = "flags " + std::to_string(e.flags) + " [";
  for (const std::string_view text : {field_view(e.short_name), field_view(e.name), field_view(e.address)}) {
    // The loop variable is unsigned so that a byte such as 0x81 reaches %02X as 81. Through a
    // signed char it would become a negative int and print as FFFFFF81, cut off by the size of the
    // buffer.
    for (unsigned char c : text) {
      char hex[8];
      std::snprintf(hex, sizeof hex, (c >= 0x20 && c < 0x7F) ? "%c" : "\\x%02X", c);
      out += hex;
    }
    out += "|";
  }
  return out + "]";
}

// Comparing the encoded records covers the flags and the bytes behind the end of each text, which
// a comparison of the visible texts would let pass.
bool same_entry(const AddressEntry& a, const AddressEntry& b) { return book_entry_encode(a) == book_entry_encode(b); }

// The size check has to be fatal, since the loop indexes both lists by the length of the first. A
// fatal assertion needs a function returning void and leaves only this function, so the calling
// test carries on with its next check.
void expect_entries(const std::vector<AddressEntry>& got, const std::vector<AddressEntry>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(same_entry(got[i], want[i]))
        << "entry " << i << ": " << describe(got[i]) << " wanted " << describe(want[i]);
  }
}

// Puts a book on disk from the record encoders alone: the header, then the entries in the order
// given, with their flags as they are. It does not go through the book writer, so the flags byte
// is the one the test chose.
void write_book(const std::string& path, const std::vector<AddressEntry>& entries, const std::string& long_name) {
  AddressBookHeader header;
  // The name is cut to 49 bytes because the field has 50, and the last one is left for the NUL.
  std::memcpy(header.long_name.data(), long_name.data(), std::min(long_name.size(), std::size_t{49}));
  Bytes bytes;
  const BookHeaderBytes h = book_header_encode(header);
  bytes.insert(bytes.end(), h.begin(), h.end());
  for (const AddressEntry& e : entries) {
    const BookEntryBytes b = book_entry_encode(e);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  write_bytes(path, bytes);
}

// Both format-specific settings are filled in whatever the format is, so one helper serves every
// test. The fold function is what lets the exporter treat the indexes ANNA and anna as the same
// when it numbers repeated entries.
BookExportOptions export_options(int vcard_version, const char* base_dn = nullptr) {
  BookExportOptions options;
  options.vcard_version = vcard_version;
  options.base_dn = base_dn;
  options.fold = entry_index_folded;
  return options;
}

// Writes the entries as a book, exports it and returns the whole output file. Each call has a
// temporary directory of its own, so no case sees another's files. A failed export is recorded
// with EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
// returns a value.
std::string export_text(const char* format, const std::vector<AddressEntry>& entries, const std::string& long_name = "",
                        int vcard_version = 4, const char* base_dn = nullptr) {
  TempDir dir;
  write_book(dir.at("BOOK.QAD"), entries, long_name);
  EXPECT_EQ(book_export(book_format_find(format), dir.at("BOOK.QAD").c_str(), dir.at("out").c_str(),
                        export_options(vcard_version, base_dn)),
            TRANSFER_DONE);
  return read_text(dir.at("out"));
}

// What an import left behind. The status and the existence of the book are kept apart, so that a
// test can require both a failure code and the absence of a file. The header and entries are
// filled in only when a book was written.
struct Imported {
  int status = -1;
  AddressBookHeader header;
  std::vector<AddressEntry> entries;
  bool book_written = false;
};

// Imports the text into a book that does not exist yet, then takes the stored bytes apart here
// instead of calling the book reader, which would clear the flags that expect_entries checks.
// Everything is copied into the result before the temporary directory goes out of scope.
Imported import_text(const char* format, const std::string& text, const char* long_name = nullptr) {
  TempDir dir;
  write_text(dir.at("in"), text);
  Imported result;
  BookImportOptions options;
  options.long_name = long_name;
  result.status = book_import(book_format_find(format), dir.at("in").c_str(), dir.at("NEW.QAD").c_str(), options);
  result.book_written = std::filesystem::exists(dir.at("NEW.QAD"));
  if (result.book_written) {
    std::FILE* file = std::fopen(dir.at("NEW.QAD").c_str(), "rb");
    // Read as they are stored: the flags matter here.
    Bytes bytes = read_bytes(dir.at("NEW.QAD"));
    std::fclose(file);
    BookHeaderBytes h{};
    // The array starts as zeros and the copy is bounded by the file's size, so a book shorter than
    // its header is decoded with zeros at the end instead of being read past its last byte.
    std::copy_n(bytes.begin(), std::min(bytes.size(), h.size()), h.begin());
    result.header = book_header_decode(h);
    // Only whole records are taken. With two entries the file has 128 + 2 * 123 = 374 bytes: the
    // loop decodes at 128 and at 251, and stops at 374 because 374 + 123 is past the end. Stray
    // bytes after the last record are not noticed here.
    for (std::size_t at = BOOK_HEADER_SIZE; at + BOOK_ENTRY_SIZE <= bytes.size(); at += BOOK_ENTRY_SIZE) {
      BookEntryBytes b;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), BOOK_ENTRY_SIZE, b.begin());
      result.entries.push_back(book_entry_decode(b));
    }
  }
  return result;
}

std::string repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// One byte of the book becomes three octets of UTF-8, which is why the folding case cannot fill
// its lines to 75 octets. "FN:x" and 23 blocks make 4 + 69 = 73, and a 24th block would make 76.
const std::string FULL_BLOCK = "\xE2\x96\x88";  // U+2588, the glyph of 0xDB
// The class lines of the form written without a base dn. The case with a base dn spells out its
// own list, which has organizationalPerson and leaves out the mozilla class.
const std::string LDIF_CLASSES =
    "objectclass: top\nobjectclass: person\nobjectclass: inetOrgPerson\nobjectclass: mozillaAbPersonAlpha\n";

// ---- What each format writes ---------------------------------------------------

struct ExportCase {
  // The test's name is built from this label, and googletest does not accept two tests of the same
  // name in one instantiation, so each label has to differ from the others in its list.
  const char* label;
  const char* format;
  std::vector<AddressEntry> entries;
  std::string long_name;
  // Matters to the vcard cases only; the cases of the other formats pass 4.
  int vcard_version;
  std::string expected;
  // Left null, the dn is made of the name and the address, as in "cn=Jo,mail=j@x". When it is set,
  // the dn is the entry's UID placed under this base. It stands last so that the cases without it
  // can leave it out.
  const char* base_dn = nullptr;  // ldif: the directory's form
};
// googletest finds this through the type's namespace, so it must stay beside ExportCase. Without
// it a failure would print the raw bytes of the case instead of its label.
void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.label; }

class ExportFormats : public ::testing::TestWithParam<ExportCase> {};

// The whole file is compared, so the UIDs are fixed by this test too. The expected values show
// that a UID depends on the index and the address but not on the name: ANNA with a@x has the same
// one whether the name is empty or "Anna M\x81ller", and entries lacking both index and address
// share one. A change in how UIDs are derived would give existing cards new identities and shows
// up here.
TEST_P(ExportFormats, ExactOutput) {
  const ExportCase& c = GetParam();
  EXPECT_EQ(export_text(c.format, c.entries, c.long_name, c.vcard_version, c.base_dn), c.expected);
}

// Used for both csv and vcard 4.0, so the two outputs show how differently they protect the same
// characters. CSV quotes the whole field and doubles the quotes in it, and also quotes the name
// with a leading space; vCard puts a backslash before the comma, the semicolon and the backslash
// and leaves the quotes alone.
const std::vector<AddressEntry> MIXED = {
    entry("ANNA", "Anna M\x81ller", "anna@example.org"),   // 0x81: u umlaut
    entry("", "Comma, \"Quote\"; semi: colon \\", "x@y"),  // no index, every special
    entry("K\x94LN", " lead", ""),                         // 0x94: o umlaut; no address
};

// Names that must be unique are numbered against all those already given. In LDIF the second Jo
// with j@x becomes "Jo (2)", so the entry really called "Jo (2)" has to become "Jo (2) (2)". In
// mutt, anna collides with ANNA and becomes anna_2, which then pushes the real ANNA_2 to ANNA_2_2.
// In LDIF a value with a leading space or a character outside ASCII is written in base64 after a
// double colon, and sn is the last word of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFormats,
    ::testing::Values(
        ExportCase{"csv", "csv", MIXED, "Friends", 4,
                   "index,name,address\r\n"
                   "ANNA,Anna M\xC3\xBCller,anna@example.org\r\n"
                   ",\"Comma, \"\"Quote\"\"; semi: colon \\\",x@y\r\n"
                   "K\xC3\xB6LN,\" lead\",\r\n"},
        ExportCase{"csv, empty book", "csv", {}, "", 4, "index,name,address\r\n"},
        ExportCase{"csv, control-range bytes as their glyphs",
                   "csv",
                   {entry("\x01\x0A\x0D\x1B\x7F", "\x09\xFF", "")},
                   "",
                   4,
                   "index,name,address\r\n\xE2\x98\xBA\xE2\x97\x99\xE2\x99\xAA\xE2\x86\x90\xE2\x8C\x82,"
                   "\xE2\x97\x8B\xC2\xA0,\r\n"},
        ExportCase{"vcard 4.0", "vcard", MIXED, "Friends; old", 4,
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna M\xC3\xBCller\r\nNICKNAME:ANNA\r\nEMAIL:anna@example.org\r\n"
                   "UID:e4b6877b-da4a-5764-a4ee-5e60873f1347\r\nCATEGORIES:Friends\\; old\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Comma\\, \"Quote\"\\; semi: colon \\\\\r\nEMAIL:x@y\r\n"
                   "UID:e924e361-bf51-546c-a18b-55090ed6d936\r\nCATEGORIES:Friends\\; old\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN: lead\r\nNICKNAME:K\xC3\xB6LN\r\n"
                   "UID:51e41465-f402-5bc4-bc9c-c8faff1b6a74\r\nCATEGORIES:Friends\\; old\r\nEND:VCARD\r\n"},
        // 75 octets a line at most, never inside a UTF-8 sequence: "FN:x"
        // and 23 blocks (73 octets), then a space and 24 (73), then 2.
        ExportCase{"vcard folding",
                   "vcard",
                   {entry("", "x" + repeat("\xDB", 49), "")},
                   "",
                   4,
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x" + repeat(FULL_BLOCK, 23) + "\r\n " + repeat(FULL_BLOCK, 24) +
                       "\r\n " + repeat(FULL_BLOCK, 2) +
                       "\r\nUID:505525e2-eb69-50d7-8d56-e472dce9bfb3\r\nEND:VCARD\r\n"},
        ExportCase{"vcard 3.0",
                   "vcard",
                   {entry("AM", "Anna Maria M\x81ller", "am@example.org"), entry("", "", "")},
                   "",
                   3,
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;Anna Maria;;;\r\nFN:Anna Maria M\xC3\xBCller\r\n"
                   "NICKNAME:AM\r\nEMAIL;TYPE=INTERNET:am@example.org\r\nUID:c34997a9-94a5-5b5f-94f8-"
                   "75d02ff39d23\r\nEND:VCARD\r\n"
                   // Nothing to show: the UID stands in for the name.
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:505525e2-eb69-50d7-8d56-e472dce9bfb3\r\n"
                   "UID:505525e2-eb69-50d7-8d56-e472dce9bfb3\r\nEND:VCARD\r\n"},
        ExportCase{"ldif",
                   "ldif",
                   {entry("ANNA", "Anna M\x81ller", "anna@example.org"), entry("", "Plain Name", "p@x.org"),
                    entry("", "Plain Name", "p@x.org"), entry(" lead", "a,b+c=d", "")},
                   "",
                   4,
                   "version: 1\n\n"
                   "dn:: Y249QW5uYSBNw7xsbGVyLG1haWw9YW5uYUBleGFtcGxlLm9yZw==\n" +
                       LDIF_CLASSES +
                       "cn:: QW5uYSBNw7xsbGVy\nsn:: TcO8bGxlcg==\nmail: anna@example.org\nmozillaNickname: ANNA\n\n"
                       "dn: cn=Plain Name,mail=p@x.org\n" +
                       LDIF_CLASSES +
                       "cn: Plain Name\nsn: Name\nmail: p@x.org\n\n"
                       "dn: cn=Plain Name (2),mail=p@x.org\n" +
                       LDIF_CLASSES +
                       "cn: Plain Name\nsn: Name\nmail: p@x.org\n\n"
                       "dn: cn=a\\,b\\+c\\=d,mail=\n" +
                       LDIF_CLASSES + "cn: a,b+c=d\nsn: a,b+c=d\nmozillaNickname:: IGxlYWQ=\n\n"},
        ExportCase{"mutt",
                   "mutt",
                   {entry("ANNA", "Anna M\x81ller", "anna@x"), entry("", "Bob `id` $HOME #1;", "b@x"),
                    entry("TWO WORDS", "O'Neil, \"Carl\"", "c@x"), entry("", "", "d@x")},
                   "",
                   4,
                   "alias ANNA Anna M\xC3\xBCller <anna@x>\n"
                   "alias Bob_id_HOME_1 \\\"Bob \\`id\\` \\$HOME \\#1\\;\\\" <b@x>\n"
                   "alias TWO_WORDS \\\"O\\'Neil, \\\\\\\"Carl\\\\\\\"\\\" <c@x>\n"
                   "alias entry4 <d@x>\n"},
        // No name: the index stands in, else the address, else the UID. A
        // name equal to its index carries an N, so reading keeps it. One
        // index (folded) and address twice: the second card is number 2.
        ExportCase{"vcard 4.0, stand-ins and occurrences",
                   "vcard",
                   {entry("ANNA", "", "a@x"), entry("anna", "anna", "a@x"), entry("", "", "only@x"), entry("", "", "")},
                   "",
                   4,
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:ANNA\r\nNICKNAME:ANNA\r\nEMAIL:a@x\r\n"
                   "UID:131e7e5b-a7c7-5d70-a5fa-4d01679821ad\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nN:anna;;;;\r\nFN:anna\r\nNICKNAME:anna\r\nEMAIL:a@x\r\n"
                   "UID:c555dff0-b16e-555c-ad76-6455d01194cd\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:only@x\r\nEMAIL:only@x\r\n"
                   "UID:b0c02159-67f6-5647-a623-e910c690adbf\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:505525e2-eb69-50d7-8d56-e472dce9bfb3\r\n"
                   "UID:505525e2-eb69-50d7-8d56-e472dce9bfb3\r\nEND:VCARD\r\n"},
        // The directory's form: uid=UID under the base, the index as
        // initials, nothing a stock directory lacks the schema of.
        ExportCase{
            "ldif under a base dn",
            "ldif",
            {entry("ANNA", "Anna M\x81ller", "a@x"), entry("", "", "only@x"), entry("ANNA", "ANNA", "a@x")},
            "",
            4,
            "version: 1\n\n"
            "dn: uid=131e7e5b-a7c7-5d70-a5fa-4d01679821ad,ou=people,dc=example,dc=org\n"
            "objectclass: top\nobjectclass: person\nobjectclass: organizationalPerson\nobjectclass: inetOrgPerson\n"
            "uid: 131e7e5b-a7c7-5d70-a5fa-4d01679821ad\ncn:: QW5uYSBNw7xsbGVy\nsn:: TcO8bGxlcg==\nmail: a@x\n"
            "initials: ANNA\n\n"
            "dn: uid=b0c02159-67f6-5647-a623-e910c690adbf,ou=people,dc=example,dc=org\n"
            "objectclass: top\nobjectclass: person\nobjectclass: organizationalPerson\nobjectclass: inetOrgPerson\n"
            "uid: b0c02159-67f6-5647-a623-e910c690adbf\ncn: only@x\nsn: only@x\nmail: only@x\n\n"
            "dn: uid=c555dff0-b16e-555c-ad76-6455d01194cd,ou=people,dc=example,dc=org\n"
            "objectclass: top\nobjectclass: person\nobjectclass: organizationalPerson\nobjectclass: inetOrgPerson\n"
            "uid: c555dff0-b16e-555c-ad76-6455d01194cd\ncn: ANNA\nsn: ANNA\ndisplayName: ANNA\nmail: a@x\n"
            "initials: ANNA\n\n",
            "ou=people,dc=example,dc=org"},
        // The mail clients' form: a nameless entry's cn from its index or
        // address, an empty entry's from its UID (given beside it); a name
        // taken for a numbered dn is not given twice.
        ExportCase{"ldif, stand-ins and numbered dns",
                   "ldif",
                   {entry("JD", "", "j@x"), entry("", "Jo", "j@x"), entry("", "Jo", "j@x"), entry("", "Jo (2)", "j@x"),
                    entry("", "", "")},
                   "",
                   4,
                   "version: 1\n\n"
                   "dn: cn=JD,mail=j@x\n" +
                       LDIF_CLASSES +
                       "cn: JD\nsn: JD\nmail: j@x\nmozillaNickname: JD\n\n"
                       "dn: cn=Jo,mail=j@x\n" +
                       LDIF_CLASSES +
                       "cn: Jo\nsn: Jo\nmail: j@x\n\n"
                       "dn: cn=Jo (2),mail=j@x\n" +
                       LDIF_CLASSES +
                       "cn: Jo\nsn: Jo\nmail: j@x\n\n"
                       "dn: cn=Jo (2) (2),mail=j@x\n" +
                       LDIF_CLASSES +
                       "cn: Jo (2)\nsn: (2)\nmail: j@x\n\n"
                       "dn: cn=505525e2-eb69-50d7-8d56-e472dce9bfb3,mail=\n" +
                       LDIF_CLASSES +
                       "uid: 505525e2-eb69-50d7-8d56-e472dce9bfb3\ncn: 505525e2-eb69-50d7-8d56-e472dce9bfb3\n"
                       "sn: 505525e2-eb69-50d7-8d56-e472dce9bfb3\n\n"},
        // Keys of the characters mutt takes, unique regardless of case, never
        // an option; a name with an RFC 5322 special quoted; no entry without
        // an address.
        ExportCase{"mutt keys and names",
                   "mutt",
                   {entry("Doe,J", "Doe, John", "jd@x"), entry("ANNA", "Anna", "a@x"), entry("anna", "Anna B", "b@x"),
                    entry("\x8ERZTE", "", "arzt@x"), entry("-group", "", "g@x"), entry("NONE", "No Address", ""),
                    entry("\"Q\"", "", "q@x"), entry("ANNA_2", "", "c@x")},
                   "",
                   4,
                   "alias Doe_J \\\"Doe, John\\\" <jd@x>\n"
                   "alias ANNA Anna <a@x>\n"
                   "alias anna_2 Anna B <b@x>\n"
                   "alias ARZTE <arzt@x>\n"
                   "alias _-group <g@x>\n"
                   "alias Q <q@x>\n"
                   "alias ANNA_2_2 <c@x>\n"},
        ExportCase{"abook",
                   "abook",
                   {entry("ANNA", "Anna M\x81ller", "anna@x,second@x"), entry("", "No Index", "")},
                   "",
                   4,
                   "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n\n"
                   "[0]\nname=Anna M\xC3\xBCller\nemail=anna@x,second@x\nnick=ANNA\n\n"
                   "[1]\nname=No Index\n\n"}),
    param_name_by(&ExportCase::label));

// ---- Round trips -------------------------------------------------------------------

// Every byte value but NUL, in fields filled to their last byte and in
// short ones, beside the characters each format treats specially. Every
// entry has an index and an address, as an import stores them (an entry
// without them is told apart in book_import_test.cpp).
std::vector<AddressEntry> every_byte_book() {
  // Builds 123 entries: 7 windows over all byte values, 14 with special characters, 2 written out
  // and 100 random ones. The same book goes through each format of the round trip.
  std::vector<AddressEntry> book;
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  // Doubled so that windows can run from 0xFF on into 0x01. With a single run of 255 bytes only
  // the windows at 0, 61 and 122 would fit, and the bytes from 0xF5 up would not occur in them.
  all += all;
  // A window is 122 bytes, the 12 + 50 + 60 of the three fields, so each field is filled to its
  // last byte and has no NUL. Moving on by half a window puts most byte values into different
  // fields in turn. The last window starts at 366 and ends at 488 of the 510 bytes.
  for (std::size_t at = 0; at + 122 <= all.size(); at += 61) {
    book.push_back(entry(all.substr(at, 12), all.substr(at + 12, 50), all.substr(at + 62, 60)));
  }
  // Each text stands alone as a whole field, where separators, quotes and blanks at either end are
  // most easily lost. It goes into all three fields at once, so it has to fit the 12 bytes of the
  // index.
  for (const char* special :
       {",", "\"", ";", ":", "\\", " ", "  two  ", "#", "=", "<", "-", "\"\"", "a\\,b", "x;y:z"}) {
    book.push_back(entry(special, special, special));
  }
  book.push_back(entry("NO NAME", "", "n@x"));
  book.push_back(entry("NAME", "Only a name", "o@x"));
  // The seed is fixed and the standard defines the numbers this generator yields, so a failing
  // entry can be found again under the same number. The draws use % because the results of the
  // standard distributions differ between libraries.
  std::mt19937 random(16);
  for (int i = 0; i < 100; ++i) {
    std::string fields[3];
    const std::size_t widths[3] = {12, 50, 60};
    for (int f = 0; f < 3; ++f) {
      // The remainder is taken by the width plus one, so a length from 0 up to the full field can
      // come out, for the index 0 to 12.
      const std::size_t drawn = random() % (widths[f] + 1);
      // The index and the address get at least one byte: an import would make up a missing index,
      // and a vCard without an address is passed over, so such entries could not come back
      // unchanged.
      const std::size_t n = f == 1 ? drawn : std::max<std::size_t>(drawn, 1);  // the name may be empty
      // Gives 1 to 255. A NUL would end the text early, and the bytes after it would not be
      // exported.
      for (std::size_t k = 0; k < n; ++k) fields[f] += static_cast<char>(1 + random() % 255);
    }
    book.push_back(entry(fields[0], fields[1], fields[2]));
  }
  return book;
}

// One format and whether its files have room for the book's long name. vCard carries it as the
// category of the cards; after csv or ldif the new book gets the default name. mutt is not among
// the formats, since it rewrites indexes, for example TWO WORDS to TWO_WORDS.
struct RoundTrip {
  const char* format;
  int vcard_version;
  bool keeps_long_name;
};
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.format << " " << c.vcard_version; }

class RoundTrips : public ::testing::TestWithParam<RoundTrip> {};

// Book to text and back to a book. The comparison is against the entries that were put in, not
// against a stored text, so an export that loses something fails even when the import accepts the
// result.
TEST_P(RoundTrips, EveryEntryByteForByte) {
  const RoundTrip& c = GetParam();
  const std::vector<AddressEntry> book = every_byte_book();
  // Has a control byte, a byte above ASCII and the three characters that vCard escapes. It is 22
  // bytes long, so write_book does not cut it.
  const std::string long_name = "Long \x01\xFF name, of; \\ us";
  const std::string text = export_text(c.format, book, long_name, c.vcard_version);
  const Imported back = import_text(c.format, text);
  ASSERT_EQ(back.status, TRANSFER_DONE);
  expect_entries(back.entries, book);
  EXPECT_EQ(field_view(back.header.long_name), c.keeps_long_name ? long_name : "Personal address book");
  EXPECT_EQ(back.header.written_by_editor, 0);  // written as the converter writes a book
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrips,
                         ::testing::Values(RoundTrip{"csv", 4, false}, RoundTrip{"vcard", 4, true},
                                           RoundTrip{"vcard", 3, true}, RoundTrip{"ldif", 4, false}),
                         [](const ::testing::TestParamInfo<RoundTrip>& tested) {
                           // vcard occurs twice in the list, and its version is added to give the
                           // two tests different names, vcard_4 and vcard_3.
                           const std::string format = tested.param.format;
                           return format == "vcard" ? format + "_" + std::to_string(tested.param.vcard_version)
                                                    : format;
                         });

// ---- What each format reads ---------------------------------------------------------

struct ImportCase {
  const char* label;
  const char* format;
  std::string input;
  std::vector<AddressEntry> expected;  // flags as the editor writes them
  // The name a new book gets when the input has none to offer. It also applies to the case where
  // only the second card has categories, because the first card alone names the book.
  std::string long_name = "Personal address book";
};
void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.label; }

class ImportFormats : public ::testing::TestWithParam<ImportCase> {};

// The status is checked first and ends the test on failure, as a missing book would leave an empty
// list and a header that says nothing about the parser.
TEST_P(ImportFormats, Entries) {
  const ImportCase& c = GetParam();
  const Imported got = import_text(c.format, c.input);
  ASSERT_EQ(got.status, TRANSFER_DONE);
  expect_entries(got.entries, c.expected);
  EXPECT_EQ(field_view(got.header.long_name), c.long_name);
}

// A missing index is made from the name in capitals, so "Anna M\x81ller" gives "ANNA M\x9ALLER",
// or without a name from the address before the @, so a@x gives A. Widths count after the mapping:
// the euro sign becomes EUR, so "EUR 5 ? " takes 8 bytes and leaves 42 of the 50 for the n's. Some
// literals are split after a hex escape because the next letter, such as d, is a hex digit and
// would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFormats,
    ::testing::Values(
        ImportCase{"csv: line breaks in quotes become spaces, missing fields are empty",
                   "csv",
                   "index,name,address\n\"A\r\nB\",\"two\nlines\"\n\nC\n",
                   {entry("A B", "two lines", ""), entry("C", "", "")}},
        ImportCase{"csv: other programs' column names, in their order, after a byte order mark",
                   "csv",
                   "\xEF\xBB\xBF"
                   "Display Name,Other,Primary Email,Nickname\r\nAnna,x,anna@x,ANNA\r\n",
                   {entry("ANNA", "Anna", "anna@x")}},
        ImportCase{"csv: characters the code page lacks, and too long values",
                   "csv",
                   "index,name,address\n\xC5\x81\xC3\xB3"
                   "d\xC5\xBA,\xE2\x82\xAC 5 \xE2\x9C\x93 " +
                       repeat("n", 50) + ",a\xCC\x81" + repeat("y", 59) + "\n",
                   {entry("L\xA2"
                          "dz",
                          "EUR 5 ? " + repeat("n", 42), "a" + repeat("y", 59))}},
        ImportCase{"csv: bytes that are not UTF-8 after UTF-8, and control characters",
                   "csv",
                   "index,name,address\n\xC3\xBC\xFF\xC3,a\tb\x1B,\xC2\x85x\n",
                   {entry("\x81??", "a b ", " x")}},
        ImportCase{"vcard: folding, groups, parameters, escapes, lists",
                   "vcard",
                   "begin:vcard\r\nVERSION:4.0\r\nFN:Anna\r\n\t M\xC3\xBC\r\n ller\\, "
                   "Jr.\\nX\r\nitem1.EMAIL;TYPE=\"a:b\":a@x\r\n"
                   "EMAIL:second@x\r\nNICKNAME:A\\,B,C\r\nX-OTHER:ignored\r\nEND:VCARD\r\n",
                   {entry("A,B", "Anna M\x81ller, Jr. X", "a@x")}},
        ImportCase{
            "vcard: abook's cards (no VERSION, 2.1 parameters), N without FN",
            "vcard",
            "BEGIN:VCARD\nFN:Bob\nEMAIL;PREF;INTERNET:bob@x\nEND:VCARD\n\n"
            "BEGIN:VCARD\nVERSION:3.0\nN:M\xC3\xBCller;Anna;;;\nEMAIL:anna@x\nCATEGORIES:Friends,Work\nEND:VCARD\n",
            {entry("BOB", "Bob", "bob@x"), entry("ANNA M\x9ALLER", "Anna M\x81ller", "anna@x")}},
        ImportCase{
            "vcard: 2.1's quoted-printable values with soft line breaks",
            "vcard",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Anna M=C3=BC=\r\nller =3D x\r\n"
            "EMAIL;INTERNET:a@x\r\nEND:VCARD\r\n",
            {entry("ANNA M\x9ALLER", "Anna M\x81ller = x", "a@x")}},
        ImportCase{"vcard: the first card's category names the book",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nEMAIL:a@x\r\nCATEGORIES:Old friends\\, all\r\nEND:VCARD\r\n",
                   {entry("A", "A", "a@x")},
                   "Old friends, all"},
        ImportCase{
            "ldif: base64, folding, comments, options, other nickname and name attributes",
            "ldif",
            "version: 1\n# a comment\ndn: cn=x\ncn;lang-de:: QW5uYSBNw7xs\n bGVy\nmail:   a@x\nxmozillanickname: AN\n\n"
            "dn: cn=y\nobjectclass: person\ngivenName: Bob\nsn: Smith\nmail: b@x\nmail: c@x\n",
            {entry("AN", "Anna M\x81ller", "a@x"), entry("BOB SMITH", "Bob Smith", "b@x")}},
        ImportCase{
            "ldif: abook's own output",
            "ldif",
            "version: 1\ndn:: Y249QW5uYSxtYWlsPWFAeA==\ncn: Anna\nmail: a@x\nxmozillanickname: ANNA\nobjectclass: top\n"
            "objectclass: person\n\n",
            {entry("ANNA", "Anna", "a@x")}},
        // A display name that only repeats the nickname, the address or the
        // UID stands in for a missing name; with an N it is the name.
        ImportCase{"vcard: FN standing in for a missing name",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:a@x\r\nEMAIL:a@x\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:BOB\r\nNICKNAME:BOB\r\nEMAIL:b@x\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:u-1\r\nUID:u-1\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nN:CAT;;;;\r\nFN:CAT\r\nNICKNAME:CAT\r\nEMAIL:c@x\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dora\r\nNICKNAME:DORA\r\nEMAIL:Dora\r\nEND:VCARD\r\n",
                   // The card without an address is passed over; an entry
                   // without an index gets one from its address.
                   {entry("A", "", "a@x"), entry("BOB", "", "b@x"), entry("CAT", "CAT", "c@x"),
                    entry("DORA", "", "Dora")}},
        // ldapsearch -L as it prints a search: comments, the records, then
        // its trailer; the directory's form with the index as initials.
        ImportCase{"ldif: ldapsearch's whole output",
                   "ldif",
                   "# extended LDIF\n#\n# LDAPv3\n# base <ou=people,dc=example,dc=org> with scope subtree\n"
                   "# filter: (objectclass=*)\n# requesting: ALL\n#\n\nversion: 1\n\n"
                   "# u1, people, example.org\ndn: uid=u1,ou=people,dc=example,dc=org\nobjectClass: top\n"
                   "objectClass: inetOrgPerson\nuid: u1\ncn: Anna Smith\nsn: Smith\nmail: a@x\ninitials: ANNA\n\n"
                   "# u2, people, example.org\ndn: uid=u2,ou=people,dc=example,dc=org\nuid: u2\ncn: b@x\nsn: b@x\n"
                   "mail: b@x\n\n"
                   "# search result\nsearch: 2\nresult: 0 Success\n\n# numResponses: 3\n# numEntries: 2\n",
                   {entry("ANNA", "Anna Smith", "a@x"), entry("B", "", "b@x")}}),
    param_name_by(&ImportCase::label));

// ---- Inputs that do not parse: status 1, and no book written ------------------------

struct MalformedCase {
  const char* format;
  std::string input;
};
// There is no label here, so the input itself is shown, quoted and with its line ends escaped, to
// tell the cases apart in a failure.
void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.format << ": " << ::testing::PrintToString(c.input);
}

class MalformedInputs : public ::testing::TestWithParam<MalformedCase> {};

// The fault may turn up late: an open quote or a missing END:VCARD is known only at the end of the
// input, after entries have been read. Even then no book may exist under the new name, or a caller
// could take a part of the entries for the whole.
TEST_P(MalformedInputs, NothingWritten) {
  const MalformedCase& c = GetParam();
  const Imported got = import_text(c.format, c.input);
  EXPECT_EQ(got.status, TRANSFER_INPUT_FAILED);
  EXPECT_FALSE(got.book_written);
}

// The csv cases are an empty input, a heading with no known column, a quote left open and text
// after a closing quote. The vcard ones are a line outside a card, a card without an end, a line
// without a colon and a card inside a card. The ldif ones are a record without a dn, a line
// without a colon, bad base64, and a value given by URL, which is refused instead of being
// fetched.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedInputs,
                         ::testing::Values(MalformedCase{"csv", ""}, MalformedCase{"csv", "foo,bar\n1,2\n"},
                                           MalformedCase{"csv", "index,name,address\nA,\"open\nstill open\n"},
                                           MalformedCase{"csv", "index,name,address\nA,\"closed\"then,x\n"},
                                           MalformedCase{"vcard", "FN:no card\r\n"},
                                           MalformedCase{"vcard", "BEGIN:VCARD\r\nFN:A\r\n"},
                                           MalformedCase{"vcard", "BEGIN:VCARD\r\nno colon here\r\nEND:VCARD\r\n"},
                                           MalformedCase{"vcard", "BEGIN:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n"},
                                           MalformedCase{"ldif", "cn: no dn\n"},
                                           MalformedCase{"ldif", "dn: cn=a\nno colon\n"},
                                           MalformedCase{"ldif", "dn: cn=a\ncn:: not*base64\n"},
                                           MalformedCase{"ldif", "dn: cn=a\ncn:< file:///etc/passwd\n"}),
                         [](const ::testing::TestParamInfo<MalformedCase>& tested) {
                           // The index counts through the whole list, not within a format: the csv
                           // cases are 0 to 3 and the first vcard case is vcard_4. Inserting a
                           // case renames all those after it.
                           return std::string(tested.param.format) + "_" + std::to_string(tested.index);
                         });

// ---- The text mapping's reports ---------------------------------------------------------

TEST(TextMapping, EveryByteHasItsOwnCharacterAndComesBack) {
  // Starts at 1 because a NUL ends a text in the book and has no character of its own to export.
  for (int b = 1; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    std::string utf8;
    book_text_to_utf8(&byte, 1, &utf8);
    // Bytes in the control range leave as the glyphs they show on screen, 0x0A for instance as
    // U+25D9. If one came out as a real line feed, it would break the line structure of every
    // exchange format.
    for (unsigned char c : utf8) EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << b << " exported as a control";
    uint8_t back[2] = {};
    BookTextReport report;
    book_text_from_utf8(utf8, back, 1, "x", 1, &report);
    EXPECT_EQ(back[0], byte) << "byte " << b;
    // The byte coming back is not enough: a count above 0 would mean that the user is told of a
    // change in a text that did not change.
    EXPECT_EQ(report.changes, 0u) << "byte " << b;
  }
}

TEST(TextMapping, ChangesAreToldWithTheLine) {
  std::FILE* told = std::tmpfile();
  ASSERT_NE(told, nullptr);
  // The stream that takes the messages, the input's name as they show it, and the count of
  // changes, which starts at 0.
  BookTextReport report{told, "in.csv", 0};
  std::array<uint8_t, 12> field{};
  // The text maps to 6 letters, a space for the line break, a question mark for the tick and 12
  // z's, which is 20 bytes. The field holds 12, so 4 of the z's remain. Each of the three kinds of
  // change gives its own message and adds one to the count, and 7 is the line they name.
  book_text_from_utf8("\xC5\x81ukasz\n\xE2\x9C\x93" + repeat("z", 12), field.data(), field.size(), "index", 7, &report);
  EXPECT_EQ(field_view(field), "Lukasz ?zzzz");
  // A stream open for both must be repositioned between writing and reading; this also brings the
  // messages back to the start for fread.
  std::rewind(told);
  char buffer[1024] = {};
  buffer[std::fread(buffer, 1, sizeof buffer - 1, told)] = 0;
  std::fclose(told);
  EXPECT_EQ(std::string(buffer),
            "booklift: in.csv: line 7: index: a line break written as a space\n"
            "booklift: in.csv: line 7: index: \"\xC5\x81ukasz \xE2\x9C\x93zzzzzzzzzzzz\" written as \"Lukasz ?zzzz\"\n"
            "booklift: in.csv: line 7: index: cut to 12 bytes (it had 20)\n");
  EXPECT_EQ(report.changes, 3u);
}

// ---- --merge: the editor's order after an add ----------------------------------------------

TEST(ImportMerge, AddsToTheBookInTheEditorsOrder) {
  TempDir dir;
  // The book starts out of order, CARL before anna, so the result shows that the merged whole is
  // sorted and not just that new entries are put in their places. The lower-case anna tells the
  // editor's order from a plain byte order, which would put it last.
  write_book(dir.at("BOOK.QAD"), {entry("CARL", "Carl", "c@x"), entry("anna", "Anna", "a@x")}, "Our book");
  write_text(dir.at("in.csv"), "index,name,address\nBOB,Bob,b@x\n,No index,n@x\nDORA,Dora,d@x\n");
  BookImportOptions options;
  options.merge = true;
  // The order comes from the caller through the options, here the editor's own sort, so the import
  // itself does not decide how a book is ordered.
  options.sort = entry_merge_sort;
  ASSERT_EQ(book_import(book_format_find("csv"), dir.at("in.csv").c_str(), dir.at("BOOK.QAD").c_str(), options),
            TRANSFER_DONE);
  AddressBookHeader header;
  std::vector<AddressEntry> entries;
  ASSERT_TRUE(book_load_all(dir.at("BOOK.QAD").c_str(), &header, &entries));
  // A merge keeps the name the book already has and does not put the default for new books over
  // it.
  EXPECT_EQ(field_view(header.long_name), "Our book");
  std::vector<std::string> order;
  for (const AddressEntry& e : entries) order.emplace_back(field_view(e.short_name));
  // "NO INDEX" shows that an added entry gets its index, made from its name, before the sorting,
  // as it stands at the place that index calls for.
  EXPECT_EQ(order, (std::vector<std::string>{"anna", "BOB", "CARL", "DORA", "NO INDEX"}));
}

}  // namespace

// ---- A vdir: one card a file, the book its master --------------------------------

namespace {

// Sorted because a directory is listed in no particular order. It returns all the names, whatever
// their extension, so a temporary file left by an export would upset the counts in the test below.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The bytes the vcard format writes for a book of this one entry and no long name. Comparing with
// it ties the files of a vdir to the tested vcard output, as long as the book in the test has no
// long name and no repeated entries.
std::string card_of(const AddressEntry& e) {
  TempDir dir;
  return export_text("vcard", {e});
}

}  // namespace

// Exports one book twice into the same directory, changing it in between, then imports the
// directory. The first export sets the state that the second is judged by: one card unchanged, one
// changed, one without an entry any more and one new.
TEST(Vdir, ExportKeepsUnchangedCardsReplacesChangedOnesAndRemovesOnlyItsOwn) {
  TempDir dir;
  const std::string cards = dir.at("cards");
  std::filesystem::create_directory(cards);
  const AddressEntry anna = entry("ANNA", "Anna", "a@x");
  const AddressEntry bob = entry("BOB", "Bob", "b@x");
  const AddressEntry carl = entry("CARL", "Carl", "c@x");
  // A card's file is named by the entry's UID, here the one for index ANNA and address a@x that
  // the export cases above also expect.
  const std::string anna_file = cards + "/131e7e5b-a7c7-5d70-a5fa-4d01679821ad.vcf";
  // Files the book did not write: a note, another program's card (a random
  // UUID, version 4) and one of the derived form with another extension.
  write_text(cards + "/notes.txt", "mine");
  write_text(cards + "/0f8fad5b-d9cb-469f-a165-70867728950e.vcf", "theirs");
  write_text(cards + "/75667bff-6025-5917-8038-7f8fe2cc785b.bak", "kept");

  write_book(dir.at("BOOK.QAD"), {anna, bob, carl}, "");
  const BookFormat* vdir = book_format_find("vdir");
  ASSERT_NE(vdir, nullptr);
  ASSERT_EQ(book_export(vdir, dir.at("BOOK.QAD").c_str(), cards.c_str(), export_options(4)), TRANSFER_DONE);
  // The three files already there and one card for each of the three entries.
  EXPECT_EQ(files_in(cards).size(), 6u);
  EXPECT_EQ(read_text(anna_file), card_of(anna));
  // A card written again would take the time of that write.
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  // Set back a whole year, since two exports in quick succession could leave times too close to
  // tell apart.
  std::filesystem::last_write_time(anna_file, long_ago);

  // Bob renamed (same UID, new bytes), Carl gone, Dora new.
  const AddressEntry bob_renamed = entry("BOB", "Robert", "b@x");
  const AddressEntry dora = entry("DORA", "Dora", "d@x");
  write_book(dir.at("BOOK.QAD"), {anna, bob_renamed, dora}, "");
  // The files of Bob and Carl are found by their contents, so their UIDs need not be written out
  // here. This has to happen before the second export, which replaces one and removes the other.
  std::string carl_file, bob_file;
  for (const std::string& name : files_in(cards)) {
    if (read_text(cards + "/" + name) == card_of(carl)) carl_file = cards + "/" + name;
    if (read_text(cards + "/" + name) == card_of(bob)) bob_file = cards + "/" + name;
  }
  // An empty path does not exist either, so without this check the later test that Carl's card is
  // gone would pass even if the card had never been found.
  ASSERT_FALSE(carl_file.empty());
  ASSERT_FALSE(bob_file.empty());
  ASSERT_EQ(book_export(vdir, dir.at("BOOK.QAD").c_str(), cards.c_str(), export_options(4)), TRANSFER_DONE);

  EXPECT_EQ(std::filesystem::last_write_time(anna_file), long_ago) << "an unchanged card was written again";
  // The new name does not enter the UID, so the card must change under the same file name; a
  // program that syncs the directory sees an edit and not a deletion and a new contact.
  EXPECT_EQ(read_text(bob_file), card_of(bob_renamed));
  EXPECT_FALSE(std::filesystem::exists(carl_file));
  EXPECT_EQ(read_text(cards + "/notes.txt"), "mine");
  EXPECT_EQ(read_text(cards + "/0f8fad5b-d9cb-469f-a165-70867728950e.vcf"), "theirs");
  EXPECT_EQ(read_text(cards + "/75667bff-6025-5917-8038-7f8fe2cc785b.bak"), "kept");
  // Still six: Carl's card went and Dora's came. Together with the checks above this rules out an
  // extra file under another name.
  EXPECT_EQ(files_in(cards).size(), 6u);

  // And back: the ".vcf" files only, each card its file's name in messages.
  std::filesystem::remove(cards + "/0f8fad5b-d9cb-469f-a165-70867728950e.vcf");
  BookImportOptions options;
  ASSERT_EQ(book_import(vdir, cards.c_str(), dir.at("BACK.QAD").c_str(), options), TRANSFER_DONE);
  AddressBookHeader header;
  std::vector<AddressEntry> back;
  ASSERT_TRUE(book_load_all(dir.at("BACK.QAD").c_str(), &header, &back));
  // The entries come back in an order given by the card files and not by the book, so both sides
  // are turned into text and sorted before they are compared.
  std::vector<std::string> got, want;
  for (const AddressEntry& e : back) got.push_back(describe(e));
  // The entries are rebuilt with flags 0 because entry() sets the mark, while loading a book
  // returns its entries without it.
  for (AddressEntry e : {anna, bob_renamed, dora})
    want.push_back(describe(AddressEntry{0, e.short_name, e.name, e.address}));
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// Failures are reported by side: a target that is not a directory is an output failure, and a
// source that is not one is an input failure. A missing target is not created, and "-" is not
// accepted in place of a directory.
TEST(Vdir, RefusesWhatIsNotADirectoryAndABadCardWritesNoBook) {
  TempDir dir;
  write_book(dir.at("BOOK.QAD"), {entry("A", "A", "a@x")}, "");
  const BookFormat* vdir = book_format_find("vdir");
  EXPECT_EQ(book_export(vdir, dir.at("BOOK.QAD").c_str(), dir.at("missing").c_str(), export_options(4)),
            TRANSFER_OUTPUT_FAILED);
  EXPECT_EQ(book_export(vdir, dir.at("BOOK.QAD").c_str(), "-", export_options(4)), TRANSFER_OUTPUT_FAILED);
  BookImportOptions options;
  EXPECT_EQ(book_import(vdir, dir.at("BOOK.QAD").c_str(), dir.at("NEW.QAD").c_str(), options), TRANSFER_INPUT_FAILED);
  std::filesystem::create_directory(dir.at("cards"));
  // A good card beside the bad one: its entry must not end up in a book of its own when the other
  // card fails to parse.
  write_text(dir.at("cards/a.vcf"), card_of(entry("A", "A", "a@x")));
  write_text(dir.at("cards/b.vcf"), "BEGIN:VCARD\r\nFN:no end\r\n");
  EXPECT_EQ(book_import(vdir, dir.at("cards").c_str(), dir.at("NEW.QAD").c_str(), options), TRANSFER_INPUT_FAILED);
  // Covers both failed imports, as each was given this same name for its book.
  EXPECT_FALSE(std::filesystem::exists(dir.at("NEW.QAD")));
}
