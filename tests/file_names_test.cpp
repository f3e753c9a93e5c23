// The file-name rule on this host: separators, dot components, bad names, 8.3 forms and case-insensitive lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/files/file_names.h"
#include "runtime/files/input_file.h"
#include "support/file_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::raisedNumber;
using namespace std::string_literals;

// Pins down how resolveFileName turns a typed name into an absolute host path or raises a failure.
// Separators and dot components are settled by name, and components are matched against the
// folder's entries, first as typed and then in 8.3 form. openFile and namesSameFile are then
// checked to follow the same rule. Relative names start from the fixture's scratch folder, whose
// path is `here`, so the entries a test writes beforehand decide what its names resolve to.
class FileNames : public InScratchFolder {};

TEST_F(FileNames, NamesResolveAgainstTheCurrentFolderWithBothSeparators) {
  std::filesystem::create_directory(dir / "sub");
  const std::string parent = std::filesystem::path(here).parent_path().string();
  EXPECT_EQ(resolveFileName("temp.txt"), here + "/temp.txt");
  EXPECT_EQ(resolveFileName("sub\\x.txt"), here + "/sub/x.txt");
  EXPECT_EQ(resolveFileName("sub/x.txt"), here + "/sub/x.txt");
  EXPECT_EQ(resolveFileName("./sub/./x.txt"), here + "/sub/x.txt");
  EXPECT_EQ(resolveFileName("sub\\..\\x.txt"), here + "/x.txt");
  EXPECT_EQ(resolveFileName("..\\x.txt"), parent + "/x.txt");
  EXPECT_EQ(resolveFileName("/x.txt"), "/x.txt");
  EXPECT_EQ(resolveFileName("\\"), "/");
  EXPECT_EQ(resolveFileName("/tmp/../x.txt"), "/x.txt");
  EXPECT_EQ(raisedNumber([] { resolveFileName("/.."); }), err::BadFileName);
  // The first ".." cancels x and the second finds nothing left to remove, so climbing above the
  // root is refused instead of staying there.
  EXPECT_EQ(raisedNumber([] { resolveFileName("\\x\\..\\..\\y"); }), err::BadFileName);
  std::string above;
  const std::filesystem::path herePath(here);
  // Iterating an absolute path also yields its root, so /a/b gives three "../" for two folders,
  // one step more than the root allows.
  for (auto part = herePath.begin(); part != herePath.end(); ++part) {
    above += "../";
  }
  EXPECT_EQ(raisedNumber([&] { resolveFileName(above + "x.txt"); }), err::BadFileName);
}

TEST_F(FileNames, BadNamesAreRefused) {
  // A single letter before the colon reads as a drive and gives 68, while a longer or empty prefix
  // gives 64. The literal for byte 1 is split so that the b is not read as a hex digit, and the s
  // suffix keeps the zero byte inside the name.
  const std::pair<std::string, int> cases[] = {
      {"a\"b", 64},  {"a+b", 64},   {"a,b", 64},  {"ab:c", 64},      {"a;b", 64},  {"a<b", 64},
      {"a=b", 64},   {"a>b", 64},   {"a[b", 64},  {"a]b", 64},       {"a|b", 64},  {"a\x01" "b", 64},
      {"a\tb", 64},  {"\x1F", 64},  {"a\0b"s, 64}, {".hidden", 64},  {"...", 64},  {"sub/.x", 64},
      {"a//b", 64},  {"a/", 64},    {"*/x", 64},  {"a?/x", 64},      {"COM1:", 64}, {"a.b.c", 64},
      {"my_long_program.txt", 64}, {"ab:", 64},  {":", 64},
      {"C:", 68},    {"c:x", 68},   {"a:\\x.txt", 68}, {"z:/", 68},
  };
  for (const auto& badName : cases) {
    const std::string& name = badName.first;
    EXPECT_EQ(raisedNumber([&] { resolveFileName(name); }), badName.second) << ::testing::PrintToString(name);
  }
  // Still good: spaces, bytes above 127, and the other punctuation.
  for (const char* name : {"a b.txt", "\xE9t\xE9.txt", "a~!@#$%^.&()", "{}'`-_.x"}) {
    // Zero means that nothing was raised. The third name fills the 8.3 form exactly, with 8
    // characters before the dot and 3 after.
    EXPECT_EQ(raisedNumber([&] { resolveFileName(name); }), 0) << name;
  }
}

TEST_F(FileNames, ComponentsMatchCaseInsensitivelyWithExactSpellingFirst) {
  std::filesystem::create_directory(dir / "Tables");
  dir.write("Tables/PORT.BIN", "p");
  dir.write("Tables/french.BIN", "f");
  // The result carries the spelling of the entries on disk, for the folder as well as the file.
  EXPECT_EQ(resolveFileName("tables/port.bin"), here + "/Tables/PORT.BIN");
  EXPECT_EQ(resolveFileName("TABLES\\FRENCH.bin"), here + "/Tables/french.BIN");
  EXPECT_EQ(resolveFileName("tables/Missing.txt"), here + "/Tables/Missing.txt");  // spelled as given

  dir.write("TEMP.TXT", "upper");
  dir.write("Temp.txt", "mixed");
  EXPECT_EQ(resolveFileName("Temp.txt"), here + "/Temp.txt");  // exact first
  // Upper-case E (0x45) sorts before lower-case e (0x65), so TEMP.TXT comes ahead of Temp.txt.
  EXPECT_EQ(resolveFileName("temp.txt"), here + "/TEMP.TXT");  // else the first in byte order
  EXPECT_EQ(resolveFileName("tEMP.TXT"), here + "/TEMP.TXT");
}

TEST_F(FileNames, LongNamesAreFoundAsTypedThenInTheir83Form) {
  dir.write("my_long_program.txt", "long\r\n");
  dir.write("LONGFILE.NAM", "short\r\n");
  EXPECT_EQ(resolveFileName("my_long_program.txt"), here + "/my_long_program.txt");
  EXPECT_EQ(resolveFileName("MY_LONG_PROGRAM.TXT"), here + "/my_long_program.txt");
  EXPECT_EQ(resolveFileName("longfilename"), here + "/LONGFILE.NAM");
  EXPECT_EQ(resolveFileName("report.text"), here + "/report.tex");
  EXPECT_EQ(resolveFileName("abcdefghijk"), here + "/abcdefgh.ijk");
  EXPECT_EQ(resolveFileName("Name."), here + "/Name");

  EXPECT_EQ(InputFile::open("My_Long_Program.TXT").readBlock(), "long\r\n");
}

// A component that names no entry is taken in its 8.3 form: a name part
// longer than 8 goes on as the extension, the extension is cut to 3; one
// without such a form (a second dot, there or moved there) is a bad name.
// A wildcard is a bad name too, even where entries would match it: no name
// the program opens is a pattern.
TEST_F(FileNames, ComponentsThatNameNoEntryTakeTheir83FormAndNoneIsAPattern) {
  const std::pair<const char*, const char*> forms[] = {
      {"temp.txt", "temp.txt"},
      {"abcdefghij", "abcdefgh.ij"},
      {"abc.defgh", "abc.def"},
      {"x", "x"},
  };
  for (const auto& [name, form] : forms) {
    EXPECT_EQ(resolveFileName(name), here + "/" + form) << name;
  }
  // These entries give t?mp.* and noext.* something they could match, so a refusal cannot be put
  // down to an empty folder.
  dir.write("TEMP.TXT", "");
  dir.write("noext", "");
  for (const char* name : {"abcdefghijkl.txt", "a.b.c", "*.txt", "t?mp.*", "*", "*.*", "a*b*c", "noext.*", "??"}) {
    EXPECT_EQ(raisedNumber([&] { resolveFileName(name); }), err::BadFileName) << name;
  }
}

TEST_F(FileNames, TwoNamesAreTheSameFileWhenDeviceAndInodeAgree) {
  dir.write("prog.txt", "x");
  // Same content as prog.txt, so comparing bytes instead of identity would wrongly call them one
  // file.
  dir.write("other.txt", "x");
  ASSERT_EQ(::link((dir / "prog.txt").c_str(), (dir / "hard.txt").c_str()), 0);
  EXPECT_TRUE(namesSameFile("prog.txt", "PROG.TXT"));
  EXPECT_TRUE(namesSameFile("prog.txt", here + "/hard.txt"));
  EXPECT_TRUE(namesSameFile("./prog.txt", "sub/../prog.txt"));  // ".." goes up by name
  EXPECT_FALSE(namesSameFile("prog.txt", "other.txt"));
  EXPECT_FALSE(namesSameFile("prog.txt", "missing.txt"));
  // A name that cannot be resolved yields false instead of raising, and so does a bad name
  // compared with itself.
  EXPECT_FALSE(namesSameFile("prog.txt", "C:prog.txt"));
  EXPECT_FALSE(namesSameFile("a|b", "a|b"));
}

}  // namespace
}  // namespace wordswap
