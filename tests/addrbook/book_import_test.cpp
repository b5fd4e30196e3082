// booklift's import of files that other programs wrote: the CSV of Outlook,
// Google Contacts and Thunderbird in their separators and character sets,
// vCards of phones and servers, names in other scripts; the index every
// stored entry gets, the address that does not fit, and --merge of what the
// book holds already. Each case is a small file written from the formats'
// documentation, with the entries stored and the notices told.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addrbook/entries/entry_lookup.h"
#include "addrbook/records/book_formats.h"
#include "addrbook/records/book_transfer.h"
#include "addrbook/records/latin_spelling.h"
#include "platform/process/stop_note.h"
#include "tests/support/param_names.h"
#include "tests/support/stop_requests.h"
#include "tests/support/temp_dir.h"

namespace {

// An entry as the book holds it: index, name and address in code page 437.
struct Row {
  std::string index, name, address;
  // Compares the bytes as stored, so case and spaces count: "anna" and "ANNA" are different rows
  // here, although the import treats them as the same index.
  bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument lookup when a comparison fails. PrintToString quotes each text
// and escapes bytes such as 0x81, which would be unreadable on a UTF-8 terminal.
void PrintTo(const Row& r, std::ostream* out) {
  *out << ::testing::PrintToString(r.index) << "|" << ::testing::PrintToString(r.name) << "|"
       << ::testing::PrintToString(r.address);
}

// Makes an entry for a book that exists before a merge. A text longer than its field is cut here
// without a word, unlike in an import, which passes over an entry whose address is too long.
AddressEntry entry_of(const Row& r) {
  AddressEntry e;
  std::memcpy(e.short_name.data(), r.index.data(), std::min(r.index.size(), e.short_name.size()));
  std::memcpy(e.name.data(), r.name.data(), std::min(r.name.size(), e.name.size()));
  std::memcpy(e.address.data(), r.address.data(), std::min(r.address.size(), e.address.size()));
  return e;
}

// The rows stay empty when the import fails or its book cannot be loaded, so a test has to assert
// the status first; otherwise an expectation of no rows would also hold after a failure.
struct Imported {
  int status = -1;
  std::vector<Row> rows;
  std::string told;  // standard error, the input's directory left out
};

// Imports `input` in `format` into a new book, or with `book` given merges
// it into a book of those entries.
Imported import(const char* format, const std::string& input, const std::vector<Row>* book = nullptr) {
  // Each call has a directory of its own, so the names "in" and BOOK.QAD can be fixed, and a test
  // can import several times without one run finding the book of another.
  TempDir dir;
  write_text(dir.at("in"), input);
  BookImportOptions options;
  options.fold = entry_index_folded;
  // The sort is set for a plain import as well, which still keeps its input's order: MadeIndexes
  // expects B, ANN, C as they came. With merge set, the sort orders the old and new entries
  // together.
  options.sort = entry_merge_sort;
  if (book) {
    options.merge = true;
    std::vector<AddressEntry> entries;
    for (const Row& r : *book) entries.push_back(entry_of(r));
    AddressBookHeader header;
    std::FILE* file = std::fopen(dir.at("BOOK.QAD").c_str(), "wb");
    EXPECT_TRUE(file && book_write_records(file, &header, entries));
    // The file is closed before book_import opens it by name; until then some records may still be
    // in the stream's buffer and missing from the book on disk.
    if (file) std::fclose(file);
  }
  Imported result;
  ::testing::internal::CaptureStderr();
  result.status = book_import(book_format_find(format), dir.at("in").c_str(), dir.at("BOOK.QAD").c_str(), options);
  // The capture ends before the book is loaded back, so told holds what the import itself wrote
  // and nothing from the check that follows.
  result.told = ::testing::internal::GetCapturedStderr();
  const std::string prefix = dir.at("");
  for (std::size_t at; (at = result.told.find(prefix)) != std::string::npos;) result.told.erase(at, prefix.size());
  AddressBookHeader header;
  std::vector<AddressEntry> entries;
  if (result.status == TRANSFER_DONE && book_load_all(dir.at("BOOK.QAD").c_str(), &header, &entries)) {
    for (const AddressEntry& e : entries) {
      result.rows.push_back(
          {std::string(field_view(e.short_name)), std::string(field_view(e.name)), std::string(field_view(e.address))});
    }
  }
  return result;
}

// Text in UTF-16 with its byte order mark (ASCII and the Latin-1 range, and
// U+1F600 as a surrogate pair where the text has "<smile>").
std::string utf16(const std::string& latin1, bool little_endian) {
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  // Writes one 16-bit unit in the byte order asked for: 0x00FC goes out as FC 00 in little endian
  // and as 00 FC in big endian.
  const auto unit = [&](uint16_t u) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += little_endian ? lo : hi;
    out += little_endian ? hi : lo;
  };
  for (std::size_t i = 0; i < latin1.size(); ++i) {
    if (latin1.compare(i, 7, "<smile>") == 0) {
      // The pair stands for 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, where 0x3D and 0x200 are the
      // offsets of the two units from 0xD800 and 0xDC00. The marker has seven characters: six are
      // skipped here and the seventh by the loop's own step.
      unit(0xD83D);
      unit(0xDE00);
      i += 6;
      continue;
    }
    // The cast to an unsigned byte matters where char is signed: \xFC would otherwise be widened
    // with its sign to 0xFFFC instead of 0x00FC.
    unit(static_cast<uint8_t>(latin1[i]));
  }
  return out;
}

// Finds out by a trial call whether this build can spell other scripts in Latin letters.
// OtherScripts picks its expected text by the answer, so the suite can pass with and without that
// support.
bool have_latin_spelling() {
  std::string ignored;
  return latin_spelling("a", &ignored);
}

// ---- The exporters' files --------------------------------------------------------------

struct ImportCase {
  const char* label;
  const char* format;
  std::string input;
  std::vector<Row> rows;
  // Compared as a whole with standard error, so the number, order and wording of the notices all
  // count; an empty text demands that the import says nothing.
  std::string told;
};
void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.label; }

class ExportersFiles : public ::testing::TestWithParam<ImportCase> {};

// The notices go into the message of the status check because they tell why an import stopped; the
// rows would be empty then and explain nothing.
TEST_P(ExportersFiles, EntriesAndNotices) {
  const ImportCase& c = GetParam();
  const Imported got = import(c.format, c.input);
  ASSERT_EQ(got.status, TRANSFER_DONE) << got.told;
  EXPECT_EQ(got.rows, c.rows);
  EXPECT_EQ(got.told, c.told);
}

// A row needs ten cells to match. The first case fills Title and the display name as well, yet
// expects "Anna Maria Berg": the title is left out, and the display name gives way to the name's
// parts.
const std::string OUTLOOK_HEADER =
    "First Name,Middle Name,Last Name,Title,E-mail Address,E-mail Type,E-mail Display Name,E-mail 2 Address,"
    "E-mail 2 Type,E-mail 3 Address\r\n";
// Nickname serves as the index, so the row with CD expects no notice of a made one. A cell may
// hold several addresses with " ::: " between them; the first is stored and the others are told.
const std::string GOOGLE_HEADER =
    "Name,Given Name,Additional Name,Family Name,Nickname,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,"
    "E-mail 2 - Value\n";
// In the second row of its case, the address is the sole cell filled. The index then comes from
// the part before the @, in capitals, FRANK.M, and the name stays empty instead of being made up.
const std::string THUNDERBIRD_HEADER =
    "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name\n";

// A made index is the name in capitals, cut to 11 bytes of the book's code page: "John Doe, Jr."
// gives "JOHN DOE, J". For "Jürgen Müller" the cut falls after "JÜRGEN MÜLL", as ü is one byte
// there. The rows hold code page bytes (\x9A for Ü), while the notices spell the same letter in
// UTF-8 (\xC3\x9C).
INSTANTIATE_TEST_SUITE_P(
    Csv, ExportersFiles,
    ::testing::Values(
        ImportCase{"Outlook: the name from its parts, the other addresses told",
                   "csv",
                   OUTLOOK_HEADER +
                       "Anna,Maria,Berg,Dr.,anna@x.example,SMTP,Anna Berg (anna@x.example),a2@x.example,SMTP,"
                       "a3@x.example\r\n",
                   {{"ANNA MARIA", "Anna Maria Berg", "anna@x.example"}},
                   "booklift: in: line 2: address \"a2@x.example\" not kept; address \"a3@x.example\" not kept\n"
                   "booklift: in: line 2: index \"ANNA MARIA\" made from the name\n"},
        ImportCase{"Outlook: only the display name of the address, without the address",
                   "csv",
                   OUTLOOK_HEADER + ",,,,bob@x.example,SMTP,Bob Stone (bob@x.example),,,\r\n",
                   {{"BOB STONE", "Bob Stone", "bob@x.example"}},
                   "booklift: in: line 2: index \"BOB STONE\" made from the name\n"},
        ImportCase{"Outlook with semicolons, a comma inside a name",
                   "csv",
                   "First Name;Last Name;E-mail Address\r\nJohn;Doe, Jr.;john@x\r\n",
                   {{"JOHN DOE, J", "John Doe, Jr.", "john@x"}},
                   "booklift: in: line 2: index \"JOHN DOE, J\" made from the name\n"},
        ImportCase{"Outlook in UTF-16 LE",
                   "csv",
                   utf16("First Name,Last Name,E-mail Address\r\nJ\xFCrgen,M\xFCller,j@x\r\n", true),
                   {{"J\x9ARGEN M\x9ALL", "J\x81rgen M\x81ller", "j@x"}},
                   "booklift: in: line 2: index \"J\xC3\x9CRGEN M\xC3\x9CLL\" made from the name\n"},
        ImportCase{"UTF-16 BE, a character outside the first plane",
                   "csv",
                   utf16("index,name,address\nA,Smile <smile> x,a@x\n", false),
                   {{"A", "Smile ? x", "a@x"}},
                   "booklift: in: line 2: name: \"Smile \xF0\x9F\x98\x80 x\" written as \"Smile ? x\"\n"},
        ImportCase{"Windows-1252: one notice for the file",
                   "csv",
                   "First Name,Last Name,E-mail Address\r\nJ\xFCrgen,M\xFCller,j@x\r\nRen\xE9,Roy,r@x\r\n",
                   {{"J\x9ARGEN M\x9ALL", "J\x81rgen M\x81ller", "j@x"}, {"REN\x90 ROY", "Ren\x82 Roy", "r@x"}},
                   "booklift: in: line 2: line 2 is not UTF-8: the file is read as WINDOWS-1252\n"
                   "booklift: in: line 2: index \"J\xC3\x9CRGEN M\xC3\x9CLL\" made from the name\n"
                   "booklift: in: line 3: index \"REN\xC3\x89 ROY\" made from the name\n"},
        ImportCase{"Windows-1252 found further down",
                   "csv",
                   "index,name,address\nA,Plain,a@x\nB,Also plain,b@x\nC,M\xFCller,c@x\n",
                   {{"A", "Plain", "a@x"}, {"B", "Also plain", "b@x"}, {"C", "M\x81ller", "c@x"}},
                   "booklift: in: line 2: line 4 is not UTF-8: the file is read as WINDOWS-1252\n"},
        ImportCase{"Google: several addresses in one cell, a second mail column",
                   "csv",
                   GOOGLE_HEADER + "Carl Dunn,Carl,,Dunn,CD,* Home,carl@x ::: carl@y,Work,carl@work\n",
                   {{"CD", "Carl Dunn", "carl@x"}},
                   "booklift: in: line 2: address \"carl@y\" not kept; address \"carl@work\" not kept\n"},
        ImportCase{"Google's newer columns: First, Middle and Last Name, labels",
                   "csv",
                   "First Name,Middle Name,Last Name,Nickname,E-mail 1 - Label,E-mail 1 - Value\n"
                   "Dora,,Eck,,* Home,dora@x\n",
                   {{"DORA ECK", "Dora Eck", "dora@x"}},
                   "booklift: in: line 2: index \"DORA ECK\" made from the name\n"},
        ImportCase{"Thunderbird: the display name before the parts; an address alone",
                   "csv",
                   THUNDERBIRD_HEADER + "Eva,Fox,Eva F.,EVA,eva@x,eva@y,\n,,,,frank.m@x,,\n",
                   {{"EVA", "Eva F.", "eva@x"}, {"FRANK.M", "", "frank.m@x"}},
                   "booklift: in: line 2: address \"eva@y\" not kept\n"
                   "booklift: in: line 3: index \"FRANK.M\" made from the address\n"},
        ImportCase{"tab-separated", "csv", "index\tname\taddress\nA\tAnn, B\ta@x\n", {{"A", "Ann, B", "a@x"}}, ""},
        ImportCase{"a row with nothing in it",
                   "csv",
                   "index,name,address,phone\n,,,555\nA,,a@x,\n",
                   {{"A", "", "a@x"}},
                   "booklift: in: line 2: an entry without an index, a name or an address is passed over\n"},
        ImportCase{"a control character in a told text",
                   "csv",
                   "index,address,address\nA,a@x,\"b\x1B[2J\"\n",
                   {{"A", "", "a@x"}},
                   "booklift: in: line 2: address \"b [2J\" not kept\n"}),
    param_name_by(&ImportCase::label));

INSTANTIATE_TEST_SUITE_P(
    Vcard, ExportersFiles,
    ::testing::Values(
        ImportCase{"3.0: TYPE=PREF chooses the address",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nNICKNAME:AN\r\nEMAIL;TYPE=INTERNET:a@x\r\n"
                   "EMAIL;TYPE=INTERNET;TYPE=PREF:pref@x\r\nEND:VCARD\r\n",
                   {{"AN", "Anna", "pref@x"}},
                   "booklift: in: line 1: EMAIL \"a@x\" not kept\n"},
        ImportCase{"3.0: PREF among the types of one parameter",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nNICKNAME:AN\r\nEMAIL;TYPE=INTERNET:a@x\r\n"
                   "EMAIL;TYPE=\"INTERNET,PREF\":pref@x\r\nEND:VCARD\r\n",
                   {{"AN", "Anna", "pref@x"}},
                   "booklift: in: line 1: EMAIL \"a@x\" not kept\n"},
        ImportCase{"4.0: the lowest PREF wins, no PREF comes last",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo\r\nNICKNAME:BO\r\nEMAIL:none@x\r\nEMAIL;PREF=50:fifty@x\r\n"
                   "EMAIL;PREF=7:seven@x\r\nEMAIL;PREF=100:hundred@x\r\nEND:VCARD\r\n",
                   {{"BO", "Bo", "seven@x"}},
                   "booklift: in: line 1: EMAIL \"none@x\" not kept; EMAIL \"fifty@x\" not kept; EMAIL \"hundred@x\" "
                   "not kept\n"},
        ImportCase{"2.1: CHARSET=ISO-8859-1 in quoted-printable",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
                   "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\nNICKNAME:JM\r\n"
                   "EMAIL;INTERNET:j@x\r\nEND:VCARD\r\n",
                   {{"JM", "J\x81rgen M\x81ller", "j@x"}},
                   ""},
        ImportCase{
            "2.1: a CHARSET value of raw bytes",
            "vcard",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1:Andr\xE9\r\nNICKNAME:AN\r\nEMAIL:a@x\r\nEND:VCARD\r\n",
            {{"AN", "Andr\x82", "a@x"}},
            ""},
        ImportCase{"a character set iconv does not know",
                   "vcard",
                   "BEGIN:VCARD\r\nFN;CHARSET=X-NOTHING:Ann\r\nNICKNAME:AN\r\nEMAIL:a@x\r\nEND:VCARD\r\n",
                   {{"AN", "Ann", "a@x"}},
                   "booklift: in: line 1: the character set X-NOTHING is unknown: FN read as UTF-8\n"},
        ImportCase{"group cards of 4.0 and of Apple's server, passed over",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Team\r\nEMAIL:team@x\r\n"
                   "MEMBER:urn:uuid:03a0e51f-d1aa-4385-8a53-e29025acd8af\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Friends\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nNICKNAME:ANN\r\nEMAIL:ann@x\r\nEND:VCARD\r\n",
                   {{"ANN", "Ann", "ann@x"}},
                   "booklift: in: line 1: a group card (\"Team\") passed over\n"
                   "booklift: in: line 8: a group card (\"Friends\") passed over\n"},
        ImportCase{"cards without an address, passed over",
                   "vcard",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Phone Only\r\nTEL:+1 555 0100\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:+1 555 0101\r\nEMAIL:\r\nEND:VCARD\r\n",
                   {},
                   "booklift: in: line 1: a card without an address (\"Phone Only\") passed over\n"
                   "booklift: in: line 6: a card without an address passed over\n"}),
    param_name_by(&ImportCase::label));

// ---- Line ends -----------------------------------------------------------------------------

struct LineEnd {
  const char* label;
  std::string end;
};
void PrintTo(const LineEnd& c, std::ostream* out) { *out << c.label; }

class LineEnds : public ::testing::TestWithParam<LineEnd> {};

// A folded line and a notice with its line number: a line end taken for two
// would break the fold and move the line.
TEST_P(LineEnds, FoldsAndLineNumbersHold) {
  const std::string& e = GetParam().end;
  const std::string input = "BEGIN:VCARD" + e + "VERSION:3.0" + e + "FN:Anna B" + e + " erg" + e + "EMAIL:a@x" + e +
                            "END:VCARD" + e + "BEGIN:VCARD" + e + "FN:No Mail" + e + "END:VCARD" + e;
  const Imported got = import("vcard", input);
  ASSERT_EQ(got.status, TRANSFER_DONE) << got.told;
  EXPECT_EQ(got.rows, (std::vector<Row>{{"ANNA BERG", "Anna Berg", "a@x"}}));
  EXPECT_EQ(got.told,
            "booklift: in: line 7: a card without an address (\"No Mail\") passed over\n"
            "booklift: in: line 1: index \"ANNA BERG\" made from the name\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEnds,
                         ::testing::Values(LineEnd{"LF", "\n"}, LineEnd{"CR LF", "\r\n"}, LineEnd{"CR", "\r"},
                                           LineEnd{"CR CR LF", "\r\r\n"}),
                         param_name_by(&LineEnd::label));

// ---- Where a block of the input ends ---------------------------------------------------------

// The reader takes the input in blocks of a MiB: a line end, a UTF-8
// sequence or a UTF-16 surrogate pair cut by a block's end stays whole, and
// a file's first byte beyond ASCII may lie past the first block.
struct BlockCase {
  const char* label;
  const char* format;
  std::string head;      // the file's first line
  std::string straddle;  // its first byte is the first block's last
  std::string tail;      // ends the record open before straddle, then one more
  // With this set, head, straddle and tail are still written with one character for each unit and
  // widened by the test. They must be ASCII apart from the marker <smile>.
  bool utf16 = false;
  Row last;       // the entry the tail holds
  Row straddled;  // the entry straddle is in (CSV: straddle begins its name)
};
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.label; }

class BlockEnds : public ::testing::TestWithParam<BlockCase> {};

// Has to agree with the size of the reader's blocks. If that size changed, these tests would most
// likely still pass, but with nothing lying across a block's end any more.
constexpr std::size_t BLOCK = std::size_t{1} << 20;
const std::string CSV_HEAD = "index,padding,name,address\n";

TEST_P(BlockEnds, NothingIsCutInTwo) {
  const BlockCase& c = GetParam();
  // Filler records up to the block's end, each an entry of its own.
  const bool vcard = std::string(c.format) == "vcard";
  const std::size_t unit = c.utf16 ? 2 : 1;
  // Counted in units, not bytes: 1048576 for the texts of single bytes, and 1048576 / 2 - 1 =
  // 524287 for UTF-16.
  const std::size_t room = BLOCK / unit - (c.utf16 ? 1 : 0);  // the byte order mark takes a unit
  std::string body = c.head;
  std::size_t fillers = 0;
  // Every filler has its own number as part of its index, so none needs an index made and none
  // brings a notice. The records grow as the number gains digits, which is why the loop below
  // measures each one before adding it.
  const auto filler = [&](std::size_t n) {
    return vcard ? "BEGIN:VCARD\nFN:F\nNICKNAME:F" + std::to_string(n) + "\nEMAIL:f@x\nEND:VCARD\n"
                 : "F" + std::to_string(n) + ",,F,f@x\n";
  };
  while (body.size() + filler(fillers).size() + 40 < room) body += filler(fillers++);
  // One more record, open, padded so that straddle's first byte is the
  // block's last; the tail ends it.
  const std::string open_record = vcard ? "BEGIN:VCARD\nFN:" : "P,";
  ASSERT_GT(room - 1 - body.size(), open_record.size() + 1);
  // The padding fills whatever is left, less the beginning and, for CSV, the comma added next.
  // With 50 characters free, a vCard gets 50 - 15 = 35 of them and a CSV row 50 - 2 - 1 = 47.
  body += open_record + std::string(room - 1 - body.size() - open_record.size() - (vcard ? 0 : 1), 'p');
  if (!vcard) body += ',';  // the padding in a column of its own, straddle the name's beginning
  // Straddle thus begins at the last place in the block. In UTF-16 that is byte 2 + 2 * 524286 =
  // 1048574, so the first half of the surrogate pair ends the block and the second half opens the
  // next.
  ASSERT_EQ(body.size(), room - 1);
  body += c.straddle + c.tail;
  std::string input = body;
  if (c.utf16) {
    input = "\xFF\xFE";
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body.compare(i, 7, "<smile>") == 0) {
        // The length is given because the third byte is zero: taken as a plain C string, the pair
        // would end after two bytes.
        input += std::string("\x3D\xD8\x00\xDE", 4);
        i += 6;
        continue;
      }
      input += body[i];
      input += '\0';
    }
  }
  const Imported got = import(c.format, input);
  ASSERT_EQ(got.status, TRANSFER_DONE) << got.told.substr(0, 500);
  // Two more than the fillers: the record left open before straddle and the complete one in the
  // tail. A line end split in two or a record lost at the boundary would show in this count or in
  // the last row.
  ASSERT_EQ(got.rows.size(), fillers + 2) << got.told.substr(0, 500);
  EXPECT_EQ(got.rows.back(), c.last);
  // The vCard cases leave straddled empty, since the name there is mostly padding. For CSV, the
  // padding has a column of its own that the import ignores, so the name is just what straddle
  // holds.
  if (!vcard) {
    EXPECT_EQ(got.rows[got.rows.size() - 2], c.straddled);
  }
}

// The two cases of ü fail in opposite ways. A UTF-8 sequence cut in half would look like
// Windows-1252 and be stored as two characters instead of \x81. A lone \xFC after the first block
// must still turn the file to Windows-1252, although everything before it was plain ASCII.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockEnds,
    ::testing::Values(BlockCase{"vcard: CR LF",
                                "vcard",
                                "",
                                "\r\n",
                                " erg\r\nNICKNAME:T\r\nEMAIL:t@x\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nFN:Last\r\nNICKNAME:L\r\nEMAIL:l@x\r\nEND:VCARD\r\n",
                                false,
                                {"L", "Last", "l@x"},
                                {}},
                      BlockCase{"vcard: CR CR LF",
                                "vcard",
                                "",
                                "\r\r\n",
                                " erg\r\r\nNICKNAME:T\r\r\nEMAIL:t@x\r\r\nEND:VCARD\r\r\n"
                                "BEGIN:VCARD\r\r\nFN:Last\r\r\nNICKNAME:L\r\r\nEMAIL:l@x\r\r\nEND:VCARD\r\r\n",
                                false,
                                {"L", "Last", "l@x"},
                                {}},
                      BlockCase{"csv: a UTF-8 sequence, no Windows-1252",
                                "csv",
                                CSV_HEAD,
                                "\xC3\xBC",
                                ",u@x\nL,,M\xC3\xBCller,l@x\n",
                                false,
                                {"L", "M\x81ller", "l@x"},
                                {"P", "\x81", "u@x"}},
                      BlockCase{"csv: Windows-1252 past the first block",
                                "csv",
                                CSV_HEAD,
                                "x",
                                ",x@x\nL,,M\xFCller,l@x\n",
                                false,
                                {"L", "M\x81ller", "l@x"},
                                {"P", "x", "x@x"}},
                      BlockCase{"csv: a surrogate pair of UTF-16",
                                "csv",
                                CSV_HEAD,
                                "<smile>",
                                ",s@x\nL,,A<smile>B,l@x\n",
                                true,
                                {"L", "A?B", "l@x"},
                                {"P", "?", "s@x"}}),
    param_name_by(&BlockCase::label));

// ---- Names in other scripts ------------------------------------------------------------------

struct ScriptCase {
  const char* label;
  std::string name;     // UTF-8
  std::string latin;    // as stored with ICU
  std::string without;  // as stored without it
};
void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.label; }

class OtherScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(OtherScripts, WordsSpelledInLatinOneNoticeAValue) {
  const ScriptCase& c = GetParam();
  const Imported got = import("csv", "index,name,address\nX," + c.name + ",x@x\n");
  ASSERT_EQ(got.status, TRANSFER_DONE);
  ASSERT_EQ(got.rows.size(), 1u);
  const std::string& stored = have_latin_spelling() ? c.latin : c.without;
  EXPECT_EQ(got.rows[0].name, stored);
  // One line: the value, and what it became.
  EXPECT_EQ(std::count(got.told.begin(), got.told.end(), '\n'), 1) << got.told;
  EXPECT_NE(got.told.find("name: \"" + c.name + "\" written as"), std::string::npos) << got.told;
}

// The spelling goes word by word: the ü beside a Cyrillic name stays \x81, and ó stays \xA2. The
// Polish name expects the same text in both columns, because its letters fall back to L and z even
// without ICU.
INSTANTIATE_TEST_SUITE_P(
    Cases, OtherScripts,
    ::testing::Values(ScriptCase{"Cyrillic",
                                 "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2",
                                 "Ivan Ivanov", "???? ??????"},
                      // Gamma and sigma are in the code page: a word of them alone stays
                      // Greek, a word with other Greek letters is spelled whole.
                      ScriptCase{"Greek", "\xCE\x93\xCE\xB9\xCF\x8E\xCF\x81\xCE\xB3\xCE\xBF\xCF\x82 \xCE\xA3",
                                 "Giorgos \xE4", "\xE2?????? \xE4"},
                      // Plain Latin letters, not ISO 9's a with circumflex, which the code
                      // page would have.
                      ScriptCase{"Cyrillic ya", "\xD0\x92\xD0\xB0\xD0\xBD\xD1\x8F", "Vana", "????"},
                      ScriptCase{"a Latin word beside a Cyrillic one", "M\xC3\xBCller \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",
                                 "M\x81ller Ivan", "M\x81ller ????"},
                      ScriptCase{"Polish: what the code page has stays",
                                 "\xC5\x81\xC3\xB3"
                                 "d\xC5\xBA",
                                 "L\xA2"
                                 "dz",
                                 "L\xA2"
                                 "dz"}),
    param_name_by(&ScriptCase::label));

// ---- The index an entry without one gets ------------------------------------------------------

struct IndexCase {
  const char* label;
  std::string rows;  // CSV rows under "index,name,address"
  std::vector<Row> expected;
};
void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.label; }

class MadeIndexes : public ::testing::TestWithParam<IndexCase> {};

// Compares the whole list in order, so an index made for one entry must neither move that entry
// nor alter the index another one was given. The notices are left to the other suites.
TEST_P(MadeIndexes, UniqueUnderTheSortsFolding) {
  const IndexCase& c = GetParam();
  const Imported got = import("csv", "index,name,address\n" + c.rows);
  ASSERT_EQ(got.status, TRANSFER_DONE);
  EXPECT_EQ(got.rows, c.expected);
}

// The 11 characters include the number: ABCDEFGHIJK is taken, so its last letter gives way and
// ABCDEFGHIJ2 results, while ANNA has room for ANNA2. Clashes are found without regard to case,
// against given indexes before and after the entry as well as made ones. A cut that ends in a
// space drops it: "MAXIMILIAN " becomes MAXIMILIAN. The name itself is stored with its spaces
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, MadeIndexes,
    ::testing::Values(
        IndexCase{"capitals, spaces as one", ",  anna   berg ,a@x\n", {{"ANNA BERG", "  anna   berg ", "a@x"}}},
        IndexCase{"at most 11 characters",
                  ",Maximilian Mustermann,m@x\n",
                  {{"MAXIMILIAN", "Maximilian Mustermann", "m@x"}}},
        IndexCase{"national letters to capitals", ",\xC3\xA4rger,a@x\n", {{"\x8ERGER", "\x84rger", "a@x"}}},
        IndexCase{"an index given later in the input",
                  ",Anna,a@x\nANNA,Other,o@x\n",
                  {{"ANNA2", "Anna", "a@x"}, {"ANNA", "Other", "o@x"}}},
        IndexCase{"an index given earlier, in other case",
                  "anna,Lower,l@x\n,Anna,a@x\n",
                  {{"anna", "Lower", "l@x"}, {"ANNA2", "Anna", "a@x"}}},
        IndexCase{"two made alike",
                  ",Anna,a1@x\n,anna,a2@x\n,ANNA,a3@x\n",
                  {{"ANNA", "Anna", "a1@x"}, {"ANNA2", "anna", "a2@x"}, {"ANNA3", "ANNA", "a3@x"}}},
        IndexCase{"the number takes the last characters",
                  "ABCDEFGHIJK,Given,g@x\n,Abcdefghijk,a@x\n",
                  {{"ABCDEFGHIJK", "Given", "g@x"}, {"ABCDEFGHIJ2", "Abcdefghijk", "a@x"}}},
        IndexCase{"entries before the first without an index keep their order",
                  "B,Bee,b@x\n,Ann,a@x\nC,Cee,c@x\n",
                  {{"B", "Bee", "b@x"}, {"ANN", "Ann", "a@x"}, {"C", "Cee", "c@x"}}},
        IndexCase{"an index alone is an entry", "X,,\n", {{"X", "", ""}}}),
    param_name_by(&IndexCase::label));

// ---- An address the book cannot hold -----------------------------------------------------------

TEST(LongAddresses, PassedOverNotCut) {
  // The limit holds for the address as the book stores it, not as the input spells it. That is why
  // the one with ü is kept, although it has as many UTF-8 bytes as the one passed over.
  const std::string at60 = std::string(55, 'a') + "@x.eu";            // 60 bytes
  const std::string at61 = std::string(56, 'a') + "@x.eu";            // 61
  const std::string umlaut = std::string(54, 'a') + "\xC3\xBC@x.eu";  // 61 bytes of UTF-8, 60 in the book
  const std::string long_name(70, 'n');
  const Imported got = import("csv", "index,name,address\nA,," + at60 + "\nB,," + at61 + "\nC,," + umlaut + "\nD," +
                                         long_name + ",d@x\n");
  ASSERT_EQ(got.status, TRANSFER_DONE);
  // B is missing, while D stays with its name cut from 70 bytes to 50: a shortened name can still
  // be recognised, but a shortened address would reach somebody else or nobody.
  EXPECT_EQ(got.rows, (std::vector<Row>{{"A", "", at60},
                                        {"C", "", std::string(54, 'a') + "\x81@x.eu"},
                                        {"D", std::string(50, 'n'), "d@x"}}));
  EXPECT_EQ(got.told, "booklift: in: line 3: the address \"" + at61 +
                          "\" is 61 bytes long (the book holds 60): the entry is passed over\n"
                          "booklift: in: line 5: name: cut to 50 bytes (it had 70)\n");
}

// ---- --merge: what the book holds already -------------------------------------------------------

const std::vector<Row> BOOK = {{"ANNA", "Anna Berg", "anna@x"}, {"BOB", "Bob", "bob@x"}};

struct MergeCase {
  const char* label;
  std::string rows;  // CSV rows under "index,name,address"
  std::vector<Row> added;
  std::string told;
};
void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.label; }

class MergeMatches : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeMatches, PassedOverOrAdded) {
  const MergeCase& c = GetParam();
  const Imported got = import("csv", "index,name,address\n" + c.rows, &BOOK);
  ASSERT_EQ(got.status, TRANSFER_DONE);
  std::vector<Row> added;
  for (const Row& r : got.rows) {
    // Leaves out the rows that equal one of BOOK byte for byte, so what remains is what the merge
    // added, in the book's sorted order.
    if (std::find(BOOK.begin(), BOOK.end(), r) == BOOK.end()) added.push_back(r);
  }
  // Catches what the filter above cannot: an old entry stored twice would be filtered out both
  // times, and a lost one would not be seen at all, but either makes this count wrong.
  EXPECT_EQ(got.rows.size(), BOOK.size() + added.size());
  EXPECT_EQ(added, c.added);
  EXPECT_EQ(got.told, c.told);
}

// An entry with an index is known by that index, in any case, together with its address; one
// without is known by its name and address. So ANNA with work@x is added beside the old ANNA under
// the same index. An index that has to be made avoids those in the book, which turns Bob into
// BOB2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeMatches,
    ::testing::Values(
        MergeCase{"the same index in other case and the same address",
                  "anna,Anna B.,anna@x\n",
                  {},
                  "booklift: in: line 2: \"Anna B.\" <anna@x> is in the book already: passed over\n"},
        MergeCase{"the same index, another address", "ANNA,Anna Berg,work@x\n", {{"ANNA", "Anna Berg", "work@x"}}, ""},
        MergeCase{"no index: the same address and name",
                  ",Anna Berg,anna@x\n",
                  {},
                  "booklift: in: line 2: \"Anna Berg\" <anna@x> is in the book already: passed over\n"},
        MergeCase{"no index: the same address, another name",
                  ",Anna Maria Berg,anna@x\n",
                  {{"ANNA MARIA", "Anna Maria Berg", "anna@x"}},
                  "booklift: in: line 2: index \"ANNA MARIA\" made from the name\n"},
        MergeCase{"no index: a name the book has, a new address",
                  ",Bob,bob@new\n",
                  {{"BOB2", "Bob", "bob@new"}},
                  "booklift: in: line 2: index \"BOB2\" made from the name\n"}),
    param_name_by(&MergeCase::label));

// Merging the same file twice adds its entries once, for files with and
// without indexes.
TEST(MergeTwice, AddsNothingTheSecondTime) {
  for (const char* format : {"csv", "vcard"}) {
    SCOPED_TRACE(format);
    // Each input mixes entries with and without an index. The first merge stores a made index such
    // as EVA FOX, which the input does not have, so the second merge has to recognise that entry
    // by its name and address. The CSV's frank@x has no name either and must match with an empty
    // one.
    const std::string input = std::string(format) == "csv"
                                  ? THUNDERBIRD_HEADER + "Eva,Fox,,,eva@x,,\n,,,,frank@x,,\nGus,,,GUS,gus@x,,\n"
                                  : "BEGIN:VCARD\r\nFN:Eva Fox\r\nEMAIL:eva@x\r\nEND:VCARD\r\n"
                                    "BEGIN:VCARD\r\nFN:Gus\r\nNICKNAME:GUS\r\nEMAIL:gus@x\r\nEND:VCARD\r\n";
    const Imported once = import(format, input, &BOOK);
    ASSERT_EQ(once.status, TRANSFER_DONE);
    // Without this check, a first merge that added nothing would let the comparison of the two
    // results pass and prove nothing.
    ASSERT_GT(once.rows.size(), BOOK.size());
    const Imported twice = import(format, input, &once.rows);
    ASSERT_EQ(twice.status, TRANSFER_DONE);
    // The order is compared as well: sorting a book that is already sorted must leave it as it
    // was.
    EXPECT_EQ(twice.rows, once.rows);
    // An entry the book already holds must be passed over before an index is made for it;
    // otherwise the user would be told of an index that is stored nowhere.
    EXPECT_EQ(twice.told.find("made from"), std::string::npos) << twice.told;
  }
}

}  // namespace
