// The long options of booklift and the options all three programs answer,
// run as processes: statuses, texts on standard output and error, files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/addrbook/book_record_bytes.h"
#include "tests/support/param_names.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Starts the built booklift, sysbook and chordix in scratch directories and compares what comes
// back with literal expectations. Most checks are rows of one table: a row gives the files to lay
// out, the arguments, the standard input and the shell setup, and a single parameterized body runs
// it and compares the status, the two texts and the files named. Three plain tests stand beside
// the table for what a row cannot express: a signal sent in the middle of a run, fragments looked
// for in long help texts, and a session without a terminal. Each test makes its own directory, so
// they do not depend on the order they run in.
const std::string BIN = TEST_BINARY_DIR "/bin/";

// A book of two entries: ANNA with a u umlaut (0x81) in her name, and one
// without an index.
std::string small_book() {
  // The expected CSV, LDIF, list, query and merge results below spell these two entries out, so a
  // change here has to be carried into them. The escape \x81 ends before "ller" because l is not a
  // hexadecimal digit; a letter from a to f or a digit there would be drawn into the escape, and
  // the literal would have to be split.
  return as_text(book_bytes(header_bytes("Ours"), {{ENTRY_FLAG_MARKED, "ANNA", "Anna M\x81ller", "anna@example.org"},
                                                   {ENTRY_FLAG_MARKED, "", "Bob", "bob@example.org"}}));
}

// Rows are filled by position, so the order of the fields is part of the table: moving one
// silently shifts values of the same type. Each row gives the first six; the rest have defaults,
// but a row that wants its own files_before must also write out err_starts, which is why a bare
// false stands before the maps.
struct OptionCase {
  // Becomes the test's name through param_name_by. GoogleTest wants the names within a suite to be
  // distinct, so two rows may not have labels that come out the same.
  const char* label;
  std::string program;
  // {""} is one empty argument, not an empty list; the row "sysbook empty name" depends on that
  // difference.
  std::vector<std::string> args;
  // In the rows booklift gives 3 for a command line it does not accept, 1 for input that is
  // missing or malformed or a query without a match, and 2 for output that is refused or fails,
  // such as an existing book or /dev/full. The other two programs give 2 for an unknown option.
  int status;
  std::string out;          // exact
  std::string err;          // exact, unless err_starts
  // Used where usage text follows the message. Together with an empty err it would accept any text
  // at all, so such a row needs the whole first message in err.
  bool err_starts = false;  // err is only the beginning of standard error
  // A row that sets this replaces the whole map rather than adding to it: one that needs in.csv as
  // well as a book lists both, and {} starts from an empty directory.
  std::map<std::string, std::string> files_before = {{"BOOK.QAD", small_book()}};
  // Only files named here are read back; a file the program creates beyond them does not fail the
  // row.
  std::map<std::string, std::string> files_after = {};  // checked exactly
  // Reaches the program as standard input; the imports that name "-" as their input read it.
  std::string input = "";
  // Shell commands run just before the program, hence the closing semicolon. The UTF-8 locale is
  // what lets the expected output hold the umlaut as C3 BC; with LC_ALL=C the list row gets "?" in
  // its place. A row that sets its own commands loses this locale unless it exports one.
  std::string limits = "export LC_ALL=C.UTF-8;";
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionCase; without it a failing row would be shown as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.label; }

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {};

// Lays out the files, runs the program once, then compares. The checks are EXPECTs, so a failing
// row shows its status, texts and files together, and the directory lives until the end of the
// body because files_after is read from it after the run.
TEST_P(ProgramOptions, StatusTextsAndFiles) {
  const OptionCase& c = GetParam();
  TempDir work;
  for (const auto& [name, content] : c.files_before) write_text(work.at(name), content);
  // The call takes the shell commands before the standard input, the reverse of the order in
  // OptionCase. Both are strings, so swapping them would compile and run the input as shell
  // commands.
  const Outcome got = run_program(BIN + c.program, work, c.args, c.limits, c.input);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.out, c.out);
  if (c.err_starts) {
    // substr from 0 cuts to what is there, so an error text shorter than expected compares unequal
    // instead of throwing. The full text is added to the failure because the comparison shows only
    // its beginning.
    EXPECT_EQ(got.err.substr(0, c.err.size()), c.err) << got.err;
  } else {
    EXPECT_EQ(got.err, c.err);
  }
  for (const auto& [name, content] : c.files_after) EXPECT_EQ(read_text(work.at(name)), content) << name;
}

// A std::string, so that the version rows can join it to literals on both sides with +.
const std::string VERSION = CORVANE_VERSION;
// The book's single byte 0x81 comes out as the two bytes C3 BC, lines end in CR LF, and Bob's
// missing index leaves his line starting with a comma. Three rows expect this same text: to
// standard output, to a file, and after "--".
const std::string CSV_EXPORT =
    "index,name,address\r\nANNA,Anna M\xC3\xBCller,anna@example.org\r\n,Bob,bob@example.org\r\n";

// Two results worth tracing. In the merge, "anna" and Bob match entries already there; the last
// input row, Anna without an index, would become ANNA, which is taken, so it gets ANNA2, and the
// book ends in the order ANNA, ANNA2, BOB. In the lists, columns are padded by characters, not
// bytes: "Anna M\xC3\xBCller" counts 11 and two spaces make 13, the same as "Bob" with ten, so the
// ASCII locale's "?" leaves the columns where they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptions,
    ::testing::Values(
        // --version and unknown options in all three programs
        OptionCase{"booklift version", "booklift", {"--version"}, 0, "booklift (Corvane Mail) " + VERSION + "\n", ""},
        OptionCase{"sysbook version", "sysbook", {"--version"}, 0, "sysbook (Corvane Mail) " + VERSION + "\n", ""},
        OptionCase{"chordix version", "chordix", {"--version"}, 0, "chordix (Corvane Mail) " + VERSION + "\n", ""},
        OptionCase{"booklift unknown option",
                   "booklift",
                   {"--frobnicate", "BOOK.QAD"},
                   3,
                   "",
                   "booklift: unknown option --frobnicate\n\nCorvane Mail v2.1",
                   true},
        OptionCase{"booklift unknown option after two names",
                   "booklift",
                   {"A.ADR", "--B.QAD"},
                   3,
                   "",
                   "booklift: unknown option --B.QAD\n",
                   true},
        OptionCase{"sysbook unknown option",
                   "sysbook",
                   {"--frobnicate"},
                   2,
                   "",
                   "sysbook: unknown option --frobnicate\n",
                   true},
        OptionCase{"chordix unknown option",
                   "chordix",
                   {"--frobnicate"},
                   2,
                   "",
                   "chordix: unknown option --frobnicate\n",
                   true},
        OptionCase{"sysbook empty name", "sysbook", {""}, 2, "", "sysbook: no file name was given\n"},
        // usage errors of the long command line
        OptionCase{"unknown format",
                   "booklift",
                   {"--export", "pine", "BOOK.QAD"},
                   3,
                   "",
                   "booklift: unknown format pine\n",
                   true},
        OptionCase{"an export-only format imported",
                   "booklift",
                   {"--import", "abook", "in", "NEW.QAD"},
                   3,
                   "",
                   "booklift: the format abook is only exported\n",
                   true},
        OptionCase{"--merge without --import",
                   "booklift",
                   {"--export", "csv", "--merge", "BOOK.QAD"},
                   3,
                   "",
                   "booklift: --force, --merge and --long-name go with --import only\n",
                   true},
        OptionCase{"missing names",
                   "booklift",
                   {"--import", "csv", "in"},
                   3,
                   "",
                   "booklift: --import takes INPUT and BOOK\n",
                   true},
        OptionCase{"--base-dn with another format",
                   "booklift",
                   {"--export", "vcard", "BOOK.QAD", "--base-dn", "dc=x"},
                   3,
                   "",
                   "booklift: --base-dn goes with --export ldif only\n",
                   true},
        OptionCase{"--base-dn with an import",
                   "booklift",
                   {"--import", "ldif", "in", "NEW.QAD", "--base-dn=dc=x"},
                   3,
                   "",
                   "booklift: --base-dn goes with --export ldif only\n",
                   true},
        OptionCase{"--base-dn empty",
                   "booklift",
                   {"--export", "ldif", "BOOK.QAD", "--base-dn="},
                   3,
                   "",
                   "booklift: --base-dn needs a DN\n",
                   true},
        // The directory's form under the base dn given, "=" and all.
        OptionCase{
            "export ldif under a base dn",
            "booklift",
            {"--export", "ldif", "BOOK.QAD", "--base-dn=ou=a b,dc=x"},
            0,
            "version: 1\n\n"
            "dn: uid=e4b6877b-da4a-5764-a4ee-5e60873f1347,ou=a b,dc=x\n"
            "objectclass: top\nobjectclass: person\nobjectclass: organizationalPerson\nobjectclass: inetOrgPerson\n"
            "uid: e4b6877b-da4a-5764-a4ee-5e60873f1347\ncn:: QW5uYSBNw7xsbGVy\nsn:: TcO8bGxlcg==\n"
            "mail: anna@example.org\ninitials: ANNA\n\n"
            "dn: uid=84f39510-1148-56d1-ade5-906a697d4405,ou=a b,dc=x\n"
            "objectclass: top\nobjectclass: person\nobjectclass: organizationalPerson\nobjectclass: inetOrgPerson\n"
            "uid: 84f39510-1148-56d1-ade5-906a697d4405\ncn: Bob\nsn: Bob\nmail: bob@example.org\n\n",
            ""},
        OptionCase{"export vdir to standard output",
                   "booklift",
                   {"--export", "vdir", "BOOK.QAD"},
                   2,
                   "",
                   "booklift: BOOK.QAD: a vdir is written into a directory, not to standard output\n"},
        // export
        OptionCase{"export to standard output", "booklift", {"--export", "csv", "BOOK.QAD"}, 0, CSV_EXPORT, ""},
        OptionCase{"export to a file, options as --name=value",
                   "booklift",
                   {"--export=csv", "BOOK.QAD", "out.csv"},
                   0,
                   "",
                   "",
                   false,
                   {{"BOOK.QAD", small_book()}},
                   {{"out.csv", CSV_EXPORT}}},
        OptionCase{"export of a missing book",
                   "booklift",
                   {"--export", "csv", "MISSING.QAD"},
                   1,
                   "",
                   "booklift: MISSING.QAD: No such file or directory\n"},
        OptionCase{"export to a full device",
                   "booklift",
                   {"--export", "csv", "BOOK.QAD", "/dev/full"},
                   2,
                   "",
                   "booklift: /dev/full: No space left on device\n"},
        OptionCase{"-- ends the options",
                   "booklift",
                   {"--export", "csv", "--", "--BOOK.QAD"},
                   0,
                   CSV_EXPORT,
                   "",
                   false,
                   {{"--BOOK.QAD", small_book()}}},
        // import
        OptionCase{"import refuses an existing book",
                   "booklift",
                   {"--import", "csv", "in.csv", "BOOK.QAD"},
                   2,
                   "",
                   "booklift: BOOK.QAD: the book exists (--force replaces it, --merge adds to it)\n",
                   false,
                   {{"BOOK.QAD", "kept"}, {"in.csv", "index\nX\n"}},
                   {{"BOOK.QAD", "kept"}}},
        OptionCase{"import from standard input, long name given, changes told",
                   "booklift",
                   {"--import", "csv", "-", "NEW.QAD", "--long-name", "M\xC3\xBCller's"},
                   0,
                   "",
                   "booklift: standard input: line 2: name: \"5 \xE2\x82\xAC\" written as \"5 EUR\"\n"
                   "booklift: standard input: line 3: index: a line break written as a space\n"
                   "booklift: standard input: line 2: index \"5 EUR\" made from the name\n",
                   false,
                   {},
                   {{"NEW.QAD",
                     as_text(book_bytes(header_bytes("M\x81ller's"), {{ENTRY_FLAG_MARKED, "5 EUR", "5 EUR", ""},
                                                                      {ENTRY_FLAG_MARKED, "X Y", "", ""}}))}},
                   "index,name\n,5 \xE2\x82\xAC\n\"X\nY\",\n"},
        // The index compared as sysbook's order folds it ("anna" is ANNA),
        // and the book's own entry without an index given one.
        OptionCase{
            "merge: entries already there passed over, indexes made unique",
            "booklift",
            {"--import", "csv", "-", "BOOK.QAD", "--merge"},
            0,
            "",
            "booklift: standard input: line 2: \"Anna M.\" <anna@example.org> is in the book already: passed over\n"
            "booklift: standard input: line 3: \"Bob\" <bob@example.org> is in the book already: passed over\n"
            "booklift: BOOK.QAD: index \"BOB\" made from the name of \"Bob\" <bob@example.org>, which had none\n"
            "booklift: standard input: line 4: index \"ANNA2\" made from the name\n",
            false,
            {{"BOOK.QAD", small_book()}},
            {{"BOOK.QAD", as_text(book_bytes(header_bytes("Ours"),
                                             {{ENTRY_FLAG_MARKED, "ANNA", "Anna M\x81ller", "anna@example.org"},
                                              {ENTRY_FLAG_MARKED, "ANNA2", "Anna", "a2@x"},
                                              {ENTRY_FLAG_MARKED, "BOB", "Bob", "bob@example.org"}}))}},
            "index,name,address\nanna,Anna M.,anna@example.org\n,Bob,bob@example.org\n,Anna,a2@x\n"},
        OptionCase{"import of malformed input writes nothing",
                   "booklift",
                   {"--import", "csv", "in.csv", "BOOK.QAD", "--force"},
                   1,
                   "",
                   "booklift: in.csv: line 3: the quoted field begun here has no closing quote\n",
                   false,
                   {{"BOOK.QAD", "kept"}, {"in.csv", "index,name\nA,B\nC,\"D\n"}},
                   {{"BOOK.QAD", "kept"}}},
        OptionCase{"import of a missing input",
                   "booklift",
                   {"--import", "vcard", "none.vcf", "NEW.QAD"},
                   1,
                   "",
                   "booklift: none.vcf: No such file or directory\n",
                   false,
                   {}},
        // list and query
        OptionCase{"list",
                   "booklift",
                   {"--list", "BOOK.QAD"},
                   0,
                   "Index  Name         Address\nANNA   Anna M\xC3\xBCller  anna@example.org\n       Bob          "
                   "bob@example.org\n",
                   ""},
        OptionCase{
            "list in an ASCII locale",
            "booklift",
            {"--list", "BOOK.QAD"},
            0,
            "Index  Name         Address\nANNA   Anna M?ller  anna@example.org\n       Bob          bob@example.org\n",
            "",
            false,
            {{"BOOK.QAD", small_book()}},
            {},
            "",
            "export LC_ALL=C;"},
        OptionCase{"query: plain text anywhere, any case, in the address too",
                   "booklift",
                   {"--query", "EXAMPLE", "BOOK.QAD"},
                   0,
                   "2 entries of BOOK.QAD match\nanna@example.org\tAnna M\xC3\xBCller\tANNA\nbob@example.org\tBob\t\n",
                   ""},
        OptionCase{"query: a pattern must match a whole field; the locale's umlaut",
                   "booklift",
                   {"--query", "*m\xC3\xBC*", "BOOK.QAD"},
                   0,
                   "1 entry of BOOK.QAD matches\nanna@example.org\tAnna M\xC3\xBCller\tANNA\n",
                   ""},
        OptionCase{"query: national letters fold as in the editor's search",
                   "booklift",
                   {"--query", "M\xC3\x9CLLER", "BOOK.QAD"},
                   0,
                   "1 entry of BOOK.QAD matches\nanna@example.org\tAnna M\xC3\xBCller\tANNA\n",
                   ""},
        OptionCase{"list of a missing book",
                   "booklift",
                   {"--list", "NONE.QAD"},
                   1,
                   "",
                   "booklift: NONE.QAD: No such file or directory\n"},
        OptionCase{"query without a match",
                   "booklift",
                   {"--query", "carl", "BOOK.QAD"},
                   1,
                   "No entry of BOOK.QAD matches\n",
                   ""}),
    param_name_by(&OptionCase::label));

// A request to stop while the input still comes: the import is given up,
// no book and no temporary file are left, and the status tells the signal.
// Whenever the signal lands (before booklift notes signals or after), the
// outcome is the same.
TEST(ImportStop, SigtermGivesTheImportUp) {
  TempDir work;
  // Opening a FIFO for writing waits for a reader, so "exec 3>in" returns only once booklift has
  // opened its input. Descriptor 3 then stays open across the kill: were it closed earlier,
  // booklift would see the end of the input and could finish the import before the signal came. A
  // shell without job control starts background commands with SIGINT and SIGQUIT ignored, but not
  // SIGTERM, so this signal does reach it.
  const std::string script = "cd " + shell_quoted(work.path().string()) + " && mkfifo in && { " +
                             shell_quoted(BIN + "booklift") +
                             " --import csv in NEW.QAD 2>/dev/null & pid=$!; exec 3>in;"
                             " printf 'index,name\\nA,B\\n' >&3; sleep 0.2; kill -TERM $pid; exec 3>&-;"
                             " wait $pid; echo $? >status; }";
  // Zero says that the script itself ran through to its last echo; booklift's own status is in the
  // file "status". Without that file the checks below would mean nothing, hence the ASSERT.
  ASSERT_EQ(std::system(script.c_str()), 0);
  // The shell reports death by a signal as 128 plus its number: 128 + 15 for SIGTERM.
  EXPECT_EQ(read_text(work.at("status")), "143\n");
  // The FIFO and the status file are the script's own; a NEW.QAD or a leftover temporary file
  // would show up as a further name.
  EXPECT_EQ(directory_names(work.path()), (std::vector<std::string>{"in", "status"}));
}

// Help that was asked for is a success, with status 0 and text on standard output, unlike the
// usage errors in the table. Apart from the start of booklift's text, only fragments are looked
// for, so the wording around them can change freely.
TEST(ProgramHelp, UsageAndOptionsOnStandardOutput) {
  TempDir work;
  const Outcome booklift = run_program(BIN + "booklift", work, {"--help"});
  EXPECT_EQ(booklift.status, 0);
  // Position 0, not merely found: the text has to begin with the blank line and the banner.
  EXPECT_EQ(booklift.out.find("\nCorvane Mail v2.1 - booklift"), 0u);
  EXPECT_NE(booklift.out.find("   Usage: booklift [<oldfile> <newfile>]\n"), std::string::npos);
  EXPECT_NE(booklift.out.find("booklift --export FORMAT BOOK [OUTPUT]"), std::string::npos);
  // Names the formats by direction, in step with the row that refuses to import abook; a format
  // added or moved changes this line too.
  EXPECT_NE(booklift.out.find("csv, vcard, vdir, ldif (export and import); mutt, abook (export only)"),
            std::string::npos);
  EXPECT_EQ(booklift.err, "");
  const Outcome sysbook = run_program(BIN + "sysbook", work, {"--help"});
  EXPECT_EQ(sysbook.status, 0);
  EXPECT_NE(sysbook.out.find("sysbook <addressbook>"), std::string::npos);
  EXPECT_NE(sysbook.out.find("--version"), std::string::npos);
  const Outcome chordix = run_program(BIN + "chordix", work, {"--help"});
  EXPECT_EQ(chordix.status, 0);
  // The line break straight after the name pins down that chordix shows no arguments.
  EXPECT_NE(chordix.out.find("Usage:\n      chordix\n"), std::string::npos);
}

// Without a controlling terminal (a new session) the editors refuse to
// start, and their message, as every other, begins with the program's name.
TEST(EditorStart, WithoutATerminalTheMessageNamesTheProgram) {
  // Tries out both that setsid exists and that it knows -w, which makes it wait for the program
  // and pass on its status; without the wait, the status checked below might not be the editor's.
  if (std::system("setsid -w true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setsid -w here";
  const std::vector<std::pair<std::string, std::vector<std::string>>> editors = {{"sysbook", {"BOOK.QAD"}},
                                                                                 {"chordix", {}}};
  for (const auto& [program, args] : editors) {
    SCOPED_TRACE(program);
    TempDir work;
    write_text(work.at("BOOK.QAD"), small_book());
    // A new session has no controlling terminal, so opening /dev/tty fails even when the tests are
    // started from one. TERM is set so that a missing terminal type cannot be what stops the
    // editor. The empty string is standard input, and the last argument is the command that runs
    // the program.
    const Outcome got = run_program(BIN + program, work, args, "export TERM=xterm;", "", "setsid -w");
    EXPECT_EQ(got.status, 1);
    // Stops after the colon and space, leaving the reason that follows out of the comparison.
    const std::string start = program + ": cannot open the terminal (/dev/tty): ";
    EXPECT_EQ(got.err.substr(0, start.size()), start) << got.err;
    // A refused start must leave the book's bytes as they were; small_book() builds the same bytes
    // on each call, so a fresh one serves for comparison.
    EXPECT_EQ(read_text(work.at("BOOK.QAD")), small_book());
  }
}

}  // namespace
