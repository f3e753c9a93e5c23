// Inputs that the fuzz targets found faults with, kept as cases (each also in the target's seed corpus).
#include <gtest/gtest.h>

#include <string>

#include "runtime/console/key_decoder.h"
#include "runtime/files/file_names.h"
#include "runtime/files/input_file.h"
#include "support/file_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::raisedNumber;

class FuzzFindings : public InScratchFolder {};

// Patterns with a second dot are bad names, never matched against the
// folder. Since no name is a pattern any more (files are no longer deleted
// by pattern), a wildcard with one dot is a bad name as well.
TEST_F(FuzzFindings, PatternsWithASecondDotAreBadNames) {
  dir.write("a.b.c", "kept");
  for (const char* name : {"a*.a*.t?tt?t", "*.*.*", "a.b.*", "?.?.?", "a*.t?t"}) {
    EXPECT_EQ(raisedNumber([&] { resolveFileName(name); }), err::BadFileName) << name;
    EXPECT_EQ(raisedNumber([&] { InputFile::open(name); }), err::BadFileName) << name;
  }
  EXPECT_EQ(dir.read("a.b.c"), "kept");
}

// The keys of an escape sequence too long to be a key do not depend on how
// its bytes were read: all at once it is cut at the longest length, as it is
// when the bytes come one at a time.
TEST(FuzzFindingsKeys, AnOverlongSequenceIsCutTheSameWayHoweverItIsRead) {
  const std::string sequence = "\x1b[1" + std::string(60, ':') + "~";
  const DecodedKey whole = decodeKey(sequence, true);
  EXPECT_FALSE(whole.needMore);
  EXPECT_EQ(whole.key, key::Unknown);
  EXPECT_EQ(whole.length, kMaxKeySequenceLength);

  std::string pending;
  for (const char byte : sequence) {
    pending += byte;
    const DecodedKey streamed = decodeKey(pending, true);
    if (!streamed.needMore) {
      EXPECT_EQ(streamed.key, whole.key);
      EXPECT_EQ(streamed.length, whole.length);
      break;
    }
  }
  EXPECT_EQ(decodeKey(sequence.substr(0, 20) + "~", true).length, 21U);  // a short one stays whole
}

}  // namespace
}  // namespace wordswap
