// Loading a language table: file and display names, progress lines, whole words, and every refusal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "frontend/languages.h"
#include "frontend/table_loader.h"
#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "tables/command_table.h"
#include "tables/table_file.h"

namespace wordswap {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::ScratchDir;
using testing::setRecordLength;

// The file name is the code plus ".bin", and the display name keeps the first character and lowers
// the capital letters after it: "Z9_Q" gives "Z9_Q.bin" and "Z9_q". PORT alone has both names
// fixed, with its extension in capitals.
TEST(LanguageNames, PortIsSpecialAndOtherCodesKeepTheirFirstCharacter) {
  const struct {
    std::string_view code, fileName, displayName;
  } cases[] = {
      {"PORT", "PORT.BIN", "Portugese"},
      {"FRENCH", "FRENCH.bin", "French"},
      {"ITALIAN", "ITALIAN.bin", "Italian"},
      {"GERMAN", "GERMAN.bin", "German"},
      {"SPANISH", "SPANISH.bin", "Spanish"},
      {"", ".bin", ""},
      {"port", "port.bin", "port"},      // the PORT case is case-sensitive
      {"PORTX", "PORTX.bin", "Portx"},
      {"fRENCH", "fRENCH.bin", "french"},
      {"Z9_Q", "Z9_Q.bin", "Z9_q"},      // only A to Z change
      {"\xC4\xC4Q", "\xC4\xC4Q.bin", "\xC4\xC4q"},
  };
  for (const auto& c : cases) {
    const LanguageNames names = languageNames(c.code);
    EXPECT_EQ(names.fileName, c.fileName) << c.code;
    EXPECT_EQ(names.displayName, c.displayName) << c.code;
  }
}

// Restores standard output when it goes.
class OutputCapture {
 public:
  // Keeps a duplicate of the real standard output in saved_, then points descriptor 1 at an
  // unnamed temporary file, so that output is caught whether it goes through stdio or straight to
  // the descriptor.
  OutputCapture() : file_(std::tmpfile()), saved_(::dup(STDOUT_FILENO)) {
    // Text still buffered from before the capture must go to the real output now, or a later flush
    // would put it into the file.
    std::fflush(stdout);
    ::dup2(::fileno(file_), STDOUT_FILENO);
  }
  // Also ends a capture whose text() was never reached, as when an exception other than RunError
  // leaves load; after text() the restore does nothing.
  ~OutputCapture() {
    restore();
    std::fclose(file_);
  }
  // A copy would close the same stream a second time and share the saved descriptor.
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  // Ends the capture before reading, so output after this call goes to the real standard output
  // again. The rewind is needed because descriptor 1 shared its file offset with file_, which the
  // writes left at the end.
  std::string text() {
    restore();
    std::string bytes;
    std::rewind(file_);
    // c is an int so that a 0xFF byte stays distinct from EOF.
    for (int c; (c = std::fgetc(file_)) != EOF;) {
      bytes += static_cast<char>(c);
    }
    return bytes;
  }

 private:
  void restore() {
    // saved_ is -1 once the output is restored, which lets both text() and the destructor call
    // this.
    if (saved_ >= 0) {
      // Must come before the dup2: it sends the buffered rest of the captured text to the file
      // while descriptor 1 still points there.
      std::fflush(stdout);
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
  }
  std::FILE* file_;
  int saved_;
};

// What one call of loadCommandTable did.
struct LoadResult {
  CommandTable table;
  std::string output;
  // Set only by a RunError; number and location keep their zero values otherwise, and table stays
  // default-constructed when this is true.
  bool failed = false;
  int number = 0;
  CodeLocation location{};
};

// Each test loads in a scratch folder as the current folder, with the
// cursor after "Getting English commands..." as the dialogue leaves it.
class TableLoader : public ::testing::Test {
 protected:
  // The old folder is recorded before the change, so an empty previous_ tells TearDown that there
  // is nothing to go back to.
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(scratch_.path());
  }
  void TearDown() override {
    if (!previous_.empty()) {
      fs::current_path(previous_);
    }
  }

  // Every word carries its entry number, so a word read from the wrong record shows: entry 273 is
  // "Cmd273" and "Fgn273".
  static CommandTable sampleTable() {
    CommandTable table;
    for (std::size_t i = 0; i < table.size(); ++i) {
      table[i] = {"Cmd" + std::to_string(i + 1), "Fgn" + std::to_string(i + 1)};
    }
    return table;
  }

  // Column 27 is the length of "Getting English commands...", which is not printed here, so the
  // captured output begins with what follows it. The text is taken after the catch, so a failed
  // load still yields the progress it printed. Exceptions other than RunError pass through to the
  // test.
  LoadResult load(std::string_view code) {
    noteOutputColumn(27);
    LoadResult result;
    OutputCapture capture;
    try {
      result.table = loadCommandTable(code);
    } catch (const RunError& error) {
      result.failed = true;
      result.number = error.number();
      result.location = error.location();
    }
    result.output = capture.text();
    return result;
  }

  // The table search of this process finds no table installed for the user
  // or on the machine.
  testing::ScopedVariables isolated_{testing::kIsolatedTableSearch};
  ScratchDir scratch_;
  fs::path previous_;
};

TEST_F(TableLoader, LoadsEveryWordWholeAndPrintsBothProgressLines) {
  CommandTable table = sampleTable();
  table[0] = {"Disp", "Afficher"};
  table[1] = {"a b, \"c\"", "x\r\ny\nz\rw"};        // blanks, commas, quotes, line breaks
  // 126 bytes is the longest word: a 128-byte record less its two length bytes.
  table[2] = {std::string(126, 'E'), std::string(126, 'F')};
  // The explicit count keeps the leading zero byte, where a plain literal would end.
  table[3] = {std::string("\0\x01\xFF", 3), "\t;:"};
  table[272] = {"Last", "Dernier"};
  scratch_.write("FRENCH.bin", encodeTable(table));

  const LoadResult result = load("FRENCH");
  EXPECT_FALSE(result.failed) << result.number;
  EXPECT_EQ(result.output, "Done.\r\nGetting French commands...Done.\r\n");
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(result.table[i].english, table[i].english) << "entry " << i + 1;
    EXPECT_EQ(result.table[i].foreign, table[i].foreign) << "entry " << i + 1;
  }
  // The table is read whole and closed: the process holds it open nowhere.
  for (const auto& descriptor : fs::directory_iterator("/proc/self/fd")) {
    // A descriptor may be gone by the time its link is read; with the error code the call then
    // returns an empty path, which differs from the table's, instead of throwing. The canonical
    // path is compared because the links show resolved paths.
    std::error_code error;
    EXPECT_NE(fs::read_symlink(descriptor.path(), error), fs::canonical(scratch_ / "FRENCH.bin"));
  }
  EXPECT_EQ(namesIn(scratch_.path()), std::set<std::string>{"FRENCH.bin"});
}

// The table is written under the capital name only, so on a case-sensitive file system a search
// for "PORT.bin" would miss it.
TEST_F(TableLoader, PortReadsPortBinAndNamesPortugese) {
  CommandTable table = sampleTable();
  table[5] = {"Text", "Texto"};
  scratch_.write("PORT.BIN", encodeTable(table));
  const LoadResult result = load("PORT");
  EXPECT_FALSE(result.failed) << result.number;
  EXPECT_EQ(result.output, "Done.\r\nGetting Portugese commands...Done.\r\n");
  EXPECT_EQ(result.table[5].foreign, "Texto");
}

// Fills what follows each word with 0xAA and cuts the file right after the last word. Record 546
// starts at 545 * 128 = 69760, so with two length bytes and the four of "Ende" the file ends at
// 69766.
TEST_F(TableLoader, LastRecordNeedNotBePaddedAndPaddingIsNeverRead) {
  CommandTable table = sampleTable();
  table[272].foreign = "Ende";
  std::string bytes = encodeTable(table);
  for (std::size_t record = 0; record < kTableRecordCount; ++record) {
    const std::size_t start = record * kTableRecordSize;
    // The low length byte is enough here, since no word exceeds 126 bytes. For "Cmd101" it is 6,
    // so bytes 8 to 127 of that record are overwritten.
    const std::size_t length = static_cast<unsigned char>(bytes[start]);
    for (std::size_t i = start + 2 + length; i < start + kTableRecordSize; ++i) {
      bytes[i] = '\xAA';  // padding of any content
    }
  }
  bytes.resize(545 * kTableRecordSize + 2 + 4);
  scratch_.write("GERMAN.bin", bytes);

  const LoadResult result = load("GERMAN");
  EXPECT_FALSE(result.failed) << result.number;
  EXPECT_EQ(result.output, "Done.\r\nGetting German commands...Done.\r\n");
  EXPECT_EQ(result.table[272].foreign, "Ende");
  EXPECT_EQ(result.table[100].english, "Cmd101");
}

TEST_F(TableLoader, ReadOnlyTableLoadsAndStaysAsItWas) {
  const std::string bytes = encodeTable(sampleTable());
  scratch_.write("SPANISH.bin", bytes);
  fs::permissions(scratch_ / "SPANISH.bin", fs::perms::owner_read | fs::perms::group_read |
                                                fs::perms::others_read);
  const LoadResult result = load("SPANISH");
  EXPECT_FALSE(result.failed) << result.number;
  EXPECT_EQ(result.output, "Done.\r\nGetting Spanish commands...Done.\r\n");
  EXPECT_EQ(result.table[272].foreign, "Fgn273");
  // Loading alone would not show that the file was left alone, so its bytes and its permissions
  // are both compared with those set before.
  EXPECT_EQ(scratch_.read("SPANISH.bin"), bytes);
  EXPECT_EQ(fs::status(scratch_ / "SPANISH.bin").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// What is printed once the English words are read and the foreign ones begun; the second "Done."
// is missing because the failure comes before it.
constexpr std::string_view kBothLinesBegun = "Done.\r\nGetting French commands...";

// Records 1 to 273 hold the English words and are read in step 3, before anything is printed;
// records 274 to 546 hold the foreign words and are read in step 6. A length outside 1 to 126 is a
// bad record length, while a file that stops too soon is input past the end: 272 * 128 + 2 + 5
// bytes leave record 273 with five of its six bytes, so step 3 fails.
TEST_F(TableLoader, DamagedTableEndsTheRunAtTheStepThatMetTheFault) {
  const std::string whole = encodeTable(sampleTable());
  // Record 273 holds "Cmd273", record 546 "Fgn273": 6 bytes of text each.
  const struct {
    const char* what;
    std::string bytes;
    int number;
    std::uint16_t step;
    std::string_view output;
  } cases[] = {
      {"empty file", "", err::InputPastEndOfFile, 3, ""},
      {"length 0 in record 1", [&] { auto b = whole; setRecordLength(b, 1, 0); return b; }(),
       err::BadRecordLength, 3, ""},
      {"length 127 in record 10", [&] { auto b = whole; setRecordLength(b, 10, 127); return b; }(),
       err::BadRecordLength, 3, ""},
      {"length 0 in record 274", [&] { auto b = whole; setRecordLength(b, 274, 0); return b; }(),
       err::BadRecordLength, 6, kBothLinesBegun},
      {"length 0 in record 546", [&] { auto b = whole; setRecordLength(b, 546, 0); return b; }(),
       err::BadRecordLength, 6, kBothLinesBegun},
      {"length 65535 in record 300", [&] { auto b = whole; setRecordLength(b, 300, 0xFFFF); return b; }(),
       err::BadRecordLength, 6, kBothLinesBegun},
      {"ends inside the text of record 273", whole.substr(0, 272 * 128 + 2 + 5),
       err::InputPastEndOfFile, 3, ""},
      {"ends after record 273", whole.substr(0, 273 * 128), err::InputPastEndOfFile, 6,
       kBothLinesBegun},
      {"ends inside the length of record 546", whole.substr(0, 545 * 128 + 1),
       err::InputPastEndOfFile, 6, kBothLinesBegun},
      // The missing high byte reads as 0: the length is 255.
      {"ends inside the length of record 11, its low byte 0xFF", whole.substr(0, 10 * 128) + "\xFF",
       err::BadRecordLength, 3, ""},
      {"ends one byte short of the last word", whole.substr(0, 545 * 128 + 2 + 5),
       err::InputPastEndOfFile, 6, kBothLinesBegun},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_.write("FRENCH.bin", c.bytes);
    const LoadResult result = load("FRENCH");
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.number, c.number);
    EXPECT_EQ(result.location, (CodeLocation{0x0201, c.step}));
    EXPECT_EQ(result.output, c.output);
    // A refused table must be left as it was, with no other file beside it.
    EXPECT_EQ(scratch_.read("FRENCH.bin"), c.bytes);
    EXPECT_EQ(namesIn(scratch_.path()), std::set<std::string>{"FRENCH.bin"});
  }
}

// Opening is step 2, ahead of the first "Done.", so the output is empty. An empty code gives
// ".bin", which is refused as a name instead of being reported missing.
TEST_F(TableLoader, TableThatCannotBeOpenedEndsTheRunAndNothingIsCreated) {
  const struct {
    std::string_view code;
    int number;
  } cases[] = {
      {"FRENCH", err::FileNotFound},  // missing
      {"", err::BadFileName},         // ".bin"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const LoadResult result = load(c.code);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.number, c.number);
    EXPECT_EQ(result.location, (CodeLocation{0x0201, 2}));
    EXPECT_EQ(result.output, "");
    // An open that creates missing files would leave an empty table here.
    EXPECT_TRUE(namesIn(scratch_.path()).empty());
  }
}

// POSIX lets a folder be opened for reading and fails only when it is read, yet the refusal is
// expected at the opening step 2, not at the reading step 3.
TEST_F(TableLoader, FolderInPlaceOfTheTableIsRefusedAccess) {
  fs::create_directory(scratch_ / "ITALIAN.bin");
  const LoadResult result = load("ITALIAN");
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(result.number, err::PathFileAccessError);
  EXPECT_EQ(result.location, (CodeLocation{0x0201, 2}));
  EXPECT_EQ(result.output, "");
}

TEST_F(TableLoader, UnreadableTableIsRefusedAccess) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "file permissions do not bind the superuser";
  }
  scratch_.write("ITALIAN.bin", encodeTable(sampleTable()));
  fs::permissions(scratch_ / "ITALIAN.bin", fs::perms::none);
  const LoadResult result = load("ITALIAN");
  EXPECT_TRUE(result.failed);
  EXPECT_TRUE(result.number == err::PermissionDenied || result.number == err::PathFileAccessError)
      << result.number;
  EXPECT_EQ(result.location, (CodeLocation{0x0201, 2}));
}

// The conversion pass arms skip-on-failure before it loads the table; a
// damaged table must still end the run. The switch is run-wide and never
// disarmed, so this runs in a child process.
TEST_F(TableLoader, DamagedTableEndsTheRunEvenWithSkipOnFailureArmed) {
  std::string bytes = encodeTable(sampleTable());
  // Record 400 is the foreign word of entry 400 - 273 = 127, so the fault is met after the English
  // words have loaded.
  setRecordLength(bytes, 400, 0);
  scratch_.write("FRENCH.bin", bytes);
  // The child inherits a copy of the stdio buffer; unflushed text would be written once by each
  // process.
  std::fflush(stdout);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status and leaves by _exit, so it neither goes on to run
  // the remaining tests nor runs the fixture's cleanup, which belongs to the parent.
  if (child == 0) {
    armSkipOnFailure();
    int status = 0;
    try {
      const LoadResult result = load("FRENCH");
      // An exit status keeps only eight bits, which the expected 59 fits; 100 stands for a load
      // that wrongly succeeded and 101 for any other exception.
      status = result.failed ? result.number : 100;
    } catch (...) {
      status = 101;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child exited by itself, not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), err::BadRecordLength);
}

}  // namespace
}  // namespace wordswap
