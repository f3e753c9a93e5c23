// Record channels: length-prefixed words in 128-byte records, bad lengths, and the end of the file.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/files/file_channels.h"
#include "support/channel_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::raisedNumber;
using namespace std::string_literals;

// One 128-byte record holding `length` (little-endian) and then `text`.
std::string record(unsigned length, const std::string& text) {
  std::string bytes(128, '\0');
  bytes[0] = static_cast<char>(length & 0xFF);
  bytes[1] = static_cast<char>(length >> 8);
  bytes.replace(2, text.size(), text);
  return bytes;
}
std::string record(const std::string& word) { return record(static_cast<unsigned>(word.size()), word); }

class RecordChannels : public InScratchFolder {
 protected:
  void open(const std::string& bytes) {
    dir.write("t.bin", bytes);
    openFile(5, "t.bin", FileMode::RecordAccess, Creation::ExistingOnly);
  }
  std::string next() {
    std::string word = "unset";
    readStringRecord(5, word);
    return word;
  }
};

TEST_F(RecordChannels, WordsAreReadRecordByRecord) {
  const std::string longest(126, 'w');
  open(record("Disp") + record("\x01\xFF\r\n"s) + record(longest) + record("Text"));
  EXPECT_EQ(next(), "Disp");
  EXPECT_FALSE(atEndOfFile(5));
  EXPECT_EQ(next(), "\x01\xFF\r\n"s);
  EXPECT_EQ(next(), longest);
  EXPECT_EQ(next(), "Text");
  EXPECT_FALSE(atEndOfFile(5));  // only a read that runs into the end sets it
  EXPECT_EQ(next(), "");
  EXPECT_TRUE(atEndOfFile(5));
}

TEST_F(RecordChannels, TheLengthIsLittleEndian) {
  open(record(0x0003, "abcdef"));
  EXPECT_EQ(next(), "abc");
  closeFile(5);
  open(record(0x0100, "abc"));  // 256
  EXPECT_EQ(raisedNumber([this] { next(); }), err::BadRecordLength);
}

TEST_F(RecordChannels, AnEmptyWordDoesNotMoveTheReadingPosition) {
  open(record("a") + record("") + record("b"));
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "");
  EXPECT_EQ(next(), "");
  EXPECT_FALSE(atEndOfFile(5));
}

TEST_F(RecordChannels, ALengthOver126RaisesBadRecordLengthWithoutMoving) {
  for (const unsigned length : {127u, 128u, 0xFFFFu}) {
    open(record("ok") + record(length, "zz") + record("after"));
    EXPECT_EQ(next(), "ok");
    std::string word = "kept";
    EXPECT_EQ(raisedNumber([&] { readStringRecord(5, word); }), err::BadRecordLength) << length;
    EXPECT_EQ(word, "kept");
    EXPECT_EQ(raisedNumber([&] { readStringRecord(5, word); }), err::BadRecordLength);  // the same record again
    closeFile(5);
  }
}

TEST_F(RecordChannels, MissingBytesAtTheEndReadAsZerosAndSetTheEndFlag) {
  open(record("first") + "\x05\x00" "abc"s);  // a word cut short by the end of the file
  EXPECT_EQ(next(), "first");
  EXPECT_EQ(next(), "abc\0\0"s);
  EXPECT_TRUE(atEndOfFile(5));
  EXPECT_EQ(next(), "");  // at the end: the empty word, no failure
  EXPECT_TRUE(atEndOfFile(5));
  closeFile(5);

  open("\x03");  // half a length: its high byte reads as zero, its text as zeros
  EXPECT_EQ(next(), "\0\0\0"s);
  EXPECT_TRUE(atEndOfFile(5));
}

// Files of more records than a read-ahead block holds read just as short
// ones do: every word, the end met at the right record, cut words, bad
// lengths far in.
std::string numberedWord(int i) {
  return std::to_string(i) + std::string(static_cast<std::size_t>(i % 120), static_cast<char>('a' + i % 26));
}
std::string numberedRecords(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += record(numberedWord(i));
  }
  return bytes;
}

TEST_F(RecordChannels, ManyRecordsReadThroughToTheEnd) {
  struct Case {
    int whole;            // whole records first
    std::string tail;     // then these bytes
    std::string cutWord;  // what the tail reads as ("" when the end came first)
  };
  const Case cases[] = {
      {1024, "", ""},                         // the end falls on a 64 KiB boundary
      {1100, "\x05\x00" "abc"s, "abc\0\0"s},  // a word cut short by the end
      {513, "\x03", "\0\0\0"s},               // half a length just past a block
      {700, "\x02\x00" "xy"s, "xy"},          // a short last record, its word whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.whole);
    open(numberedRecords(c.whole) + c.tail);
    for (int i = 0; i < c.whole; ++i) {
      ASSERT_EQ(next(), numberedWord(i)) << i;
      ASSERT_FALSE(atEndOfFile(5)) << i;
    }
    if (!c.cutWord.empty()) {
      EXPECT_EQ(next(), c.cutWord);
      EXPECT_EQ(atEndOfFile(5), c.tail.size() < 2 + c.cutWord.size());
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(next(), "");  // past the end, again and again
      EXPECT_TRUE(atEndOfFile(5));
    }
    closeFile(5);
  }
}

TEST_F(RecordChannels, ABadLengthFarInIsRaisedAtItsRecordOnly) {
  for (const int at : {511, 512, 700}) {
    SCOPED_TRACE(at);
    open(numberedRecords(at) + record(0xFFFF, "zz") + record("after"));
    for (int i = 0; i < at; ++i) {
      ASSERT_EQ(next(), numberedWord(i)) << i;
    }
    std::string word = "kept";
    EXPECT_EQ(raisedNumber([&] { readStringRecord(5, word); }), err::BadRecordLength);
    EXPECT_EQ(raisedNumber([&] { readStringRecord(5, word); }), err::BadRecordLength);
    EXPECT_EQ(word, "kept");
    EXPECT_FALSE(atEndOfFile(5));
    closeFile(5);
  }
}

// A record as the file holds it: every byte, how many lay in the file,
// zeros after them; the reading position moves on whatever the record
// holds, and the end flag stays as readStringRecord left it.
TEST_F(RecordChannels, ARecordIsGivenAsTheFileHoldsIt) {
  const std::string bad = record(0xFFFF, "zz");
  open(record("Disp") + bad + numberedRecords(600) + "\x05\x00" "ab"s);
  Record got;
  readRecord(5, got);
  EXPECT_EQ(std::string(got.bytes.data(), got.bytes.size()), record("Disp"));
  EXPECT_EQ(got.inFile, 128u);
  readRecord(5, got);
  EXPECT_EQ(std::string(got.bytes.data(), got.bytes.size()), bad);
  for (int i = 0; i < 600; ++i) {
    readRecord(5, got);
    ASSERT_EQ(std::string(got.bytes.data(), got.bytes.size()), record(numberedWord(i))) << i;
  }
  readRecord(5, got);
  EXPECT_EQ(got.inFile, 4u);
  EXPECT_EQ(std::string(got.bytes.data(), got.bytes.size()), record(5, "ab"));
  EXPECT_FALSE(atEndOfFile(5));
  readRecord(5, got);
  EXPECT_EQ(got.inFile, 0u);
  EXPECT_EQ(std::string(got.bytes.data(), got.bytes.size()), std::string(128, '\0'));
  EXPECT_FALSE(atEndOfFile(5));
  closeFile(5);

  open(record("ab"));
  std::string word;
  readStringRecord(5, word);
  EXPECT_EQ(word, "ab");
  readRecord(5, got);  // at the end, as a record wholly beyond it
  EXPECT_EQ(got.inFile, 0u);
  readStringRecord(5, word);  // the reading position moved past that record too
  EXPECT_EQ(word, "");
  EXPECT_TRUE(atEndOfFile(5));
}

TEST_F(RecordChannels, AnEmptyFileGivesTheEmptyWordEveryTime) {
  open("");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next(), "");
    EXPECT_TRUE(atEndOfFile(5));
  }
}

TEST_F(RecordChannels, AMissingFileIsCreatedEmptyUnlessOnlyExistingOnesMayBeOpened) {
  EXPECT_EQ(raisedNumber([] { openFile(5, "PORT.BIN", FileMode::RecordAccess, Creation::ExistingOnly); }),
            err::FileNotFound);
  EXPECT_FALSE(dir.exists("PORT.BIN"));
  EXPECT_EQ(raisedNumber([] { atEndOfFile(5); }), err::BadFileNameOrNumber);

  openFile(5, "PORT.BIN", FileMode::RecordAccess);
  EXPECT_TRUE(dir.exists("PORT.BIN"));
  EXPECT_EQ(next(), "");
  closeFile(5);
  EXPECT_EQ(dir.read("PORT.BIN"), "");
}

TEST_F(RecordChannels, AReadOnlyFileIsOpenedForReadingOnly) {
  dir.write("FRENCH.bin", record("Afficher"));
  ASSERT_EQ(::chmod((dir / "FRENCH.bin").c_str(), 0444), 0);
  openFile(5, "french.BIN", FileMode::RecordAccess, Creation::ExistingOnly);
  EXPECT_EQ(next(), "Afficher");
  closeFile(5);
  EXPECT_EQ(dir.read("FRENCH.bin"), record("Afficher"));
}

// Records are only read: the file, existing or created, is opened for
// reading alone, which a watch on the folder tells by how it is closed.
TEST_F(RecordChannels, AFileIsOpenedForReadingOnly) {
  dir.write("FRENCH.bin", record("Afficher"));
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY), 0);
  openFile(5, "french.bin", FileMode::RecordAccess, Creation::ExistingOnly);
  EXPECT_EQ(next(), "Afficher");
  closeFile(5);
  openFile(5, "NEW.BIN", FileMode::RecordAccess);  // created
  EXPECT_EQ(next(), "");
  closeFile(5);

  std::vector<std::string> events;
  alignas(inotify_event) char buffer[4096];
  ssize_t count = 0;
  while ((count = ::read(watch, buffer, sizeof buffer)) > 0) {
    for (const char* at = buffer; at < buffer + count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len != 0) {  // not the folder itself, which the name rule reads
        events.push_back(std::string(event->name) + ((event->mask & IN_CLOSE_NOWRITE) != 0 ? " read" : " written"));
      }
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  EXPECT_EQ(events, (std::vector<std::string>{"FRENCH.bin read", "NEW.BIN read"}));
}

}  // namespace
}  // namespace wordswap
