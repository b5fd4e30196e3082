// File names as DOS gives them: both separators, names in any case, volume
// prefixes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/support/planted_names.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

std::string resolved(const std::string& dos_name) {
  char out[4096];
  if (!host_resolve_path(dos_name.c_str(), out, sizeof out)) return "<unmapped>";
  return out;
}

// A small tree:  Mail/Book.QAD  Mail/book.qad  Mail/Other.txt  Mail/1A2B/USRMAIL.PRO
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "Mail" / "1A2B");
    write_text(dir.at("Mail/Book.QAD"), "upper");
    write_text(dir.at("Mail/book.qad"), "lower");
    write_text(dir.at("Mail/Other.txt"), "other");
    write_text(dir.at("Mail/1A2B/USRMAIL.PRO"), "profile");
    root = dir.path().string() + "/";
  }
  TempDir dir;
  std::string root;  // host path of the tree, ending in "/"
};

struct NameCase {
  const char* dos;   // below the tree
  const char* host;  // what it must name, below the tree
};

}  // namespace

TEST_F(DosFiles, ResolvesSeparatorsAndCase) {
  const NameCase cases[] = {
      {"Mail/Book.QAD", "Mail/Book.QAD"},   // exact
      {"Mail\\book.qad", "Mail/book.qad"},  // exact, the other variant
      {"MAIL\\BOOK.QAD", "Mail/Book.QAD"},  // two variants: the first in byte order
      {"mail/other.TXT", "Mail/Other.txt"},
      {"MAIL\\1a2b\\usrmail.pro", "Mail/1A2B/USRMAIL.PRO"},
      {"mail\\\\Other.txt", "Mail/Other.txt"},  // a doubled separator
      {"mail\\", "Mail/"},                      // a directory named with its separator
      {"Mail/./other.txt", "Mail/./Other.txt"},
      {"mail\\1a2b\\..\\other.txt", "Mail/1A2B/../Other.txt"},
      {"mail\\NEW.QAD", "Mail/NEW.QAD"},     // a new name is kept as given
      {"NOPE\\Deeper\\x", "NOPE/Deeper/x"},  // so is all of a missing path
      {"Mail/odd:name", "Mail/odd:name"},    // a colon after a separator is no volume
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(resolved(root + c.dos), root + c.host) << c.dos;
  }
}

TEST_F(DosFiles, RelativeNamesStartInTheCurrentDirectory) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(resolved("mail\\other.txt"), "Mail/Other.txt");
  EXPECT_EQ(resolved("MAIL"), "Mail");
  EXPECT_EQ(resolved(""), ".");
  std::FILE* file = host_fopen("MAIL\\BOOK.QAD", "rb");
  std::filesystem::current_path(before);
  ASSERT_NE(file, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 5u);
  EXPECT_STREQ(text, "upper");
  std::fclose(file);
}

TEST_F(DosFiles, VolumePrefixes) {
  EnvVar sys("NETWARE_VOLUME_SYS", root + "Mail");
  EnvVar drive("NETWARE_VOLUME_C", root);
  EnvVar empty("NETWARE_VOLUME_E", "");
  unsetenv("NETWARE_VOLUME_Q");
  const NameCase mapped[] = {
      {"SYS:1A2B/USRMAIL.PRO", "Mail/1A2B/USRMAIL.PRO"},
      {"sys:\\1a2b\\usrmail.pro", "Mail/1A2B/USRMAIL.PRO"},
      {"Sys:other.txt", "Mail/Other.txt"},
      {"C:\\MAIL\\OTHER.TXT", "Mail/Other.txt"},
      {"c:mail/other.txt", "Mail/Other.txt"},
  };
  for (const NameCase& c : mapped) {
    EXPECT_EQ(resolved(c.dos), root + c.host) << c.dos;
  }
  EXPECT_EQ(resolved("SYS:"), root + "Mail");

  // An unmapped prefix finds nothing, like a drive that is not there.
  for (const char* unmapped : {"Q:FOO", "Q:\\MAIL\\OTHER.TXT", "E:OTHER.TXT", ":OTHER.TXT"}) {
    EXPECT_EQ(resolved(unmapped), "<unmapped>") << unmapped;
    EXPECT_EQ(host_fopen(unmapped, "wb"), nullptr) << unmapped;
    EXPECT_FALSE(host_exists(unmapped)) << unmapped;
  }
  std::FILE* file = host_fopen("sys:1a2b\\usrmail.pro", "rb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

// Writing, renaming and removing under a name in another case reach the
// existing file instead of making a second one beside it.
TEST_F(DosFiles, ReplacingFindsTheExistingName) {
  std::FILE* file = host_fopen((root + "MAIL\\OTHER.TXT").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("rewritten", file);
  std::fclose(file);
  EXPECT_EQ(read_text(dir.at("Mail/Other.txt")), "rewritten");

  write_text(dir.at("new.tmp"), "renamed");
  EXPECT_TRUE(host_rename((root + "NEW.TMP").c_str(), (root + "mail\\other.TXT").c_str()));
  EXPECT_EQ(read_text(dir.at("Mail/Other.txt")), "renamed");
  EXPECT_EQ(directory_names(dir.path() / "Mail"), (Names{"1A2B", "Book.QAD", "Other.txt", "book.qad"}));

  EXPECT_TRUE(host_remove((root + "mail\\OTHER.txt").c_str()));
  EXPECT_FALSE(host_remove((root + "mail\\OTHER.txt").c_str()));
  EXPECT_FALSE(host_remove((root + "MAIL\\1A2B").c_str()));  // directories are not deleted as files
  EXPECT_EQ(directory_names(dir.path() / "Mail"), (Names{"1A2B", "Book.QAD", "book.qad"}));
}

TEST_F(DosFiles, KindsOfNames) {
  struct Kind {
    std::string name;
    bool exists, regular;
  };
  const Kind kinds[] = {
      {root + "MAIL", true, false}, {root + "mail\\other.txt", true, true}, {root + "mail\\missing.txt", false, false},
      {"/dev/null", true, false},   {"Q:OTHER.TXT", false, false},
  };
  unsetenv("NETWARE_VOLUME_Q");
  for (const Kind& k : kinds) {
    EXPECT_EQ(host_exists(k.name.c_str()), k.exists) << k.name;
    EXPECT_EQ(host_is_regular_file(k.name.c_str()), k.regular) << k.name;
  }
}

// DOS opens no directory as a file.
TEST_F(DosFiles, DirectoryDoesNotOpenAsAFile) {
  EXPECT_EQ(host_fopen((root + "mail").c_str(), "rb"), nullptr);
  EXPECT_EQ(host_fopen((root + "mail\\").c_str(), "rb"), nullptr);
}

TEST_F(DosFiles, ResultMustFitTheBuffer) {
  const std::string name = root + "Mail/Other.txt";
  std::vector<char> out(name.size() + 1);
  EXPECT_TRUE(host_resolve_path(name.c_str(), out.data(), out.size()));
  EXPECT_EQ(std::string(out.data()), name);
  EXPECT_FALSE(host_resolve_path(name.c_str(), out.data(), out.size() - 1));
}

// Names are code page 437 in the program and UTF-8 on the host: a name found
// in another case folds the national letters too, and where several match,
// the same text wins, then an ASCII case difference, then code page 437 order.
TEST_F(DosFiles, NationalLettersAndThePreferenceOrder) {
  std::filesystem::create_directory(dir.path() / "n");
  for (const char* name : {"käse.qly", "Äpfel.txt", "äpfel.TXT", "e.qly", "è.qly", "Straße"}) {
    write_text(dir.at(std::string("n/") + name), name);
  }
  // clang-format off
  const NameCase cases[] = {
      {"n/k\x84se.qly", "n/käse.qly"},        // typed as the listing shows it
      {"N\\K\x8ESE.QLY", "n/käse.qly"},       // an upper-case field's text
      {"n/\x8E" "PFEL.TXT", "n/Äpfel.txt"},   // ASCII case only, before the national variant
      {"n/\x84PFEL.txt", "n/äpfel.TXT"},
      {"n/E.QLY", "n/e.qly"},                 // è folds to E too, but e differs in ASCII case only
      {"n/\x8A.QLY", "n/è.qly"},
      {"n/STRA\xE1" "E", "n/Straße"},
      {"n/n\x84me.qly", "n/näme.qly"},        // a new name is created in UTF-8
  };
  // clang-format on
  for (const NameCase& c : cases) {
    EXPECT_EQ(resolved(root + c.dos), root + c.host) << c.dos;
  }
  std::FILE* file = host_fopen((root + "n/N\x84ME.QLY").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "n" / "NäME.QLY"));
}

// Another user who can write the directory may plant a name in another case
// beside the one a user is about to create: a symbolic link to the victim's
// file, or an empty file open to all. Neither is taken, nor is a new file
// made beside it: the name is refused, and the refusal names what was found.
TEST_F(DosFiles, PlantedCaseVariantsAreRefused) {
  write_text(dir.at("victim.txt"), "precious");
  std::vector<std::string> planted = plant_case_variants(dir, dir.at("victim.txt"));
  const auto shared = dir.path() / "shared";
  std::filesystem::create_directory(shared / "real");
  std::filesystem::create_symlink(shared / "real", shared / "LINKDIR");
  planted.push_back("shared/linkdir/x.qad");
  // A link whose host name is not UTF-8 (Latin-1 "café") is found by its
  // code page 437 text, and refused all the same.
  std::filesystem::create_symlink(dir.at("victim.txt"), shared / "caf\xE9");
  planted.push_back("shared/CAF\xE9");
  for (const std::string& name : planted) {
    SCOPED_TRACE(name);
    const std::string dos = root + name;
    EXPECT_EQ(resolved(dos), "<unmapped>");
    ASSERT_NE(host_name_refusal(), nullptr);
    EXPECT_NE(std::string(host_name_refusal()).find("shared/"), std::string::npos) << host_name_refusal();
    EXPECT_EQ(host_fopen(dos.c_str(), "wb"), nullptr);
    EXPECT_FALSE(host_exists(dos.c_str()));
    HostReplace replace;
    EXPECT_FALSE(replace.open(dos.c_str()));
  }
  EXPECT_EQ(read_text(dir.at("victim.txt")), "precious");
  EXPECT_EQ(directory_names(shared), geteuid() == 0 ? (Names{"BOOK.QAD", "LINKDIR", "OPEN.QAD", "caf\xE9", "real"})
                                                    : (Names{"BOOK.QAD", "LINKDIR", "caf\xE9", "real"}));
  // The exact names are the user's own choice, and a lookup that refuses
  // nothing leaves no refusal behind.
  EXPECT_EQ(resolved(root + "shared/BOOK.QAD"), root + "shared/BOOK.QAD");
  EXPECT_EQ(host_name_refusal(), nullptr);
  // A file of the user's own in another case is found as before.
  write_text(dir.at("shared/Mine.qad"), "mine");
  EXPECT_EQ(resolved(root + "shared/MINE.QAD"), root + "shared/Mine.qad");
}

// Inside a volume "." and ".." are taken on the text, and nothing above the
// volume's directory can be named.
TEST_F(DosFiles, NamesStayInsideTheirVolume) {
  EnvVar sys("NETWARE_VOLUME_SYS", root + "Mail");
  const NameCase inside[] = {
      {"SYS:1A2B\\..\\OTHER.TXT", "Mail/Other.txt"},
      {"SYS:.\\1a2b\\.\\usrmail.pro", "Mail/1A2B/USRMAIL.PRO"},
      {"SYS:NOPE\\..\\OTHER.TXT", "Mail/Other.txt"},
      {"SYS:1A2B\\..\\..\\Mail\\OTHER.TXT", "<unmapped>"},
      {"SYS:..\\ESCAPE.QLY", "<unmapped>"},
      {"SYS:\\..\\ESCAPE.QLY", "<unmapped>"},
      {"SYS:..", "<unmapped>"},
  };
  for (const NameCase& c : inside) {
    const std::string want = c.host[0] == '<' ? c.host : root + c.host;
    EXPECT_EQ(resolved(c.dos), want) << c.dos;
  }
  EXPECT_EQ(host_fopen("SYS:..\\ESCAPE.QLY", "wb"), nullptr);
  ASSERT_NE(host_name_refusal(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ESCAPE.QLY"));
}

// A host name with a colon whose prefix is no volume is that file when it
// exists; a drive letter that is not mapped stays a missing drive.
TEST_F(DosFiles, AColonNameThatIsNoVolume) {
  unsetenv("NETWARE_VOLUME_OLD");
  unsetenv("NETWARE_VOLUME_Q");
  write_text(dir.at("old:2020.adr"), "old");
  write_text(dir.at("Q:x"), "drive");
  const NameCase cases[] = {
      {"old:2020.adr", "old:2020.adr"},
      {"old:2021.adr", nullptr},  // no such file: a volume that is not there
      {"Q:x", nullptr},           // a drive letter stays a drive
      {"mail\\..\\old:2020.adr", "Mail/../old:2020.adr"},
  };
  for (const NameCase& c : cases) {
    // Relative names, so that the prefix is the name's first component.
    const std::string relative = c.dos;
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string got = resolved(relative);
    const bool opens = host_is_regular_file(relative.c_str());
    std::filesystem::current_path(here);
    EXPECT_EQ(got, c.host ? c.host : "<unmapped>") << c.dos;
    EXPECT_EQ(opens, c.host != nullptr) << c.dos;
  }
}
