// Inputs that the fuzz targets found faults with, kept as cases (each also in the target's seed corpus).
#include <gtest/gtest.h>

#include <string>

#include "runtime/file_channels.h"
#include "support/channel_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::raisedNumber;

class FuzzFindings : public InScratchFolder {};

// A pattern holds one dot at most, like any other name: a second dot is a
// bad name for deleteFiles too, never a pattern matched against the folder.
TEST_F(FuzzFindings, PatternsWithASecondDotAreBadNames) {
  dir.write("a.b.c", "kept");
  for (const char* name : {"a*.a*.t?tt?t", "*.*.*", "a.b.*", "?.?.?"}) {
    EXPECT_EQ(raisedNumber([&] { resolveFileName(name); }), err::BadFileName) << name;
    EXPECT_EQ(raisedNumber([&] { deleteFiles(name); }), err::BadFileName) << name;
  }
  EXPECT_EQ(dir.read("a.b.c"), "kept");
  EXPECT_EQ(raisedNumber([] { resolveFileName("a*.t?t"); }), 0);
}

}  // namespace
}  // namespace wordswap
