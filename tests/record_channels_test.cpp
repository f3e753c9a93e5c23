// Record channels: each 128-byte record as the file holds it, how much of it lay in the file, and the end of the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/files/file_channels.h"
#include "runtime/files/host_file.h"
#include "support/channel_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::raisedError;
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

// What a read gives: the 128 bytes and how many of them lay in the file.
struct Read {
  std::string bytes;
  std::size_t inFile;
  bool operator==(const Read&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Read& read) {
  return out << "inFile " << read.inFile << ", bytes " << ::testing::PrintToString(read.bytes);
}

// A record that lay wholly in the file.
Read whole(const std::string& bytes) { return {bytes, 128}; }
// The last bytes of a file, the rest of the record zeros.
Read cutShort(const std::string& bytes) { return {bytes + std::string(128 - bytes.size(), '\0'), bytes.size()}; }
const Read kPastTheEnd{std::string(128, '\0'), 0};

class RecordChannels : public InScratchFolder {
 protected:
  void open(const std::string& bytes) {
    dir.write("t.bin", bytes);
    openFile(5, "t.bin", FileMode::RecordAccess, Creation::ExistingOnly);
  }
  static Read next() {
    Record record;
    record.bytes.fill('?');  // every byte must be written
    readRecord(5, record);
    return {std::string(record.bytes.data(), record.bytes.size()), record.inFile};
  }
};

// The channel judges nothing: a bad length or a length of 0 is a record
// like any other, and every read moves on to the next record.
TEST_F(RecordChannels, RecordsAreGivenOneByOneAsTheFileHoldsThem) {
  const std::string longest = record(std::string(126, 'w'));
  const std::string tooLong = record(0xFFFF, "zz");
  const std::string padded = "\3\0abc"s + std::string(123, '\xAA');  // padding is given too
  open(record("Disp") + record("\x01\xFF\r\n"s) + longest + tooLong + record("") + padded + record("Text"));
  EXPECT_EQ(next(), whole(record("Disp")));
  EXPECT_EQ(next(), whole(record("\x01\xFF\r\n"s)));
  EXPECT_EQ(next(), whole(longest));
  EXPECT_EQ(next(), whole(tooLong));
  EXPECT_EQ(next(), whole(record("")));
  EXPECT_EQ(next(), whole(padded));
  EXPECT_EQ(next(), whole(record("Text")));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next(), kPastTheEnd);  // past the end, again and again, and no failure
  }
}

TEST_F(RecordChannels, ARecordCutShortByTheEndOfTheFileGivesTheBytesThereAndZeros) {
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"a word cut short", "\5\0abc"s},
      {"a short last record, its word whole", "\2\0xy"s},
      {"half a length", "\x03"},
      {"all but the last byte", record("ab").substr(0, 127)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(record("first") + c.tail);
    EXPECT_EQ(next(), whole(record("first")));
    EXPECT_EQ(next(), cutShort(c.tail));
    EXPECT_EQ(next(), kPastTheEnd);
    closeFile(5);
  }
}

TEST_F(RecordChannels, AnEmptyFileHoldsNoRecordAtAll) {
  open("");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next(), kPastTheEnd);
  }
}

// Files of more records than a read-ahead block holds read just as short
// ones do: every record, the end met at the right record, records cut
// short, bad lengths far in, on both sides of the block boundaries (every
// 512 records is one, whatever the block size).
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
  const struct {
    int whole;         // whole records first
    std::string tail;  // then these bytes
  } cases[] = {
      {1024, ""},                       // the end falls on a 64 KiB boundary
      {1100, "\5\0abc"s},               // a word cut short by the end
      {513, "\x03"},                    // half a length just past a block
      {511, record("x").substr(0, 3)},  // a record cut short just before a block
      {700, "\2\0xy"s},                 // a short last record, its word whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whole);
    open(numberedRecords(c.whole) + c.tail);
    for (int i = 0; i < c.whole; ++i) {
      ASSERT_EQ(next(), whole(record(numberedWord(i)))) << i;
    }
    if (!c.tail.empty()) {
      EXPECT_EQ(next(), cutShort(c.tail));
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(next(), kPastTheEnd);
    }
    closeFile(5);
  }
}

TEST_F(RecordChannels, ABadLengthFarInIsJustTheBytesOfItsRecord) {
  const std::string tooLong = record(0xFFFF, "zz");
  for (const int at : {511, 512, 700}) {
    SCOPED_TRACE(at);
    open(numberedRecords(at) + tooLong + record("after"));
    for (int i = 0; i < at; ++i) {
      ASSERT_EQ(next(), whole(record(numberedWord(i)))) << i;
    }
    EXPECT_EQ(next(), whole(tooLong));
    EXPECT_EQ(next(), whole(record("after")));
    EXPECT_EQ(next(), kPastTheEnd);
    closeFile(5);
  }
}

// What is not a regular file is read a record at a time, as it comes; a
// read the host refuses raises, leaving the record as it was.
TEST_F(RecordChannels, AFileThatIsNotRegularIsReadARecordAtATime) {
  openFile(5, "/dev/zero", FileMode::RecordAccess, Creation::ExistingOnly);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next(), whole(std::string(128, '\0')));
  }
  closeFile(5);

  ASSERT_EQ(::mkfifo((dir / "PIPE.BIN").c_str(), 0600), 0);
  HostFile writer(::open((dir / "PIPE.BIN").c_str(), O_RDWR | O_CLOEXEC));  // so that opening it does not wait
  ASSERT_TRUE(writer.isOpen());
  openFile(5, "pipe.bin", FileMode::RecordAccess, Creation::ExistingOnly);
  Record kept;
  kept.bytes.fill('k');
  kept.inFile = 7;
  const std::optional<RunError> error = raisedError([&] { readRecord(5, kept); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->errnoValue(), ESPIPE);  // a pipe has no positions
  EXPECT_EQ(std::string(kept.bytes.data(), kept.bytes.size()), std::string(128, 'k'));
  EXPECT_EQ(kept.inFile, 7u);
}

TEST_F(RecordChannels, AMissingFileIsCreatedEmptyUnlessOnlyExistingOnesMayBeOpened) {
  EXPECT_EQ(raisedNumber([] { openFile(5, "PORT.BIN", FileMode::RecordAccess, Creation::ExistingOnly); }),
            err::FileNotFound);
  EXPECT_FALSE(dir.exists("PORT.BIN"));
  Record record;
  EXPECT_EQ(raisedNumber([&] { readRecord(5, record); }), err::BadFileNameOrNumber);

  openFile(5, "PORT.BIN", FileMode::RecordAccess);
  EXPECT_TRUE(dir.exists("PORT.BIN"));
  EXPECT_EQ(next(), kPastTheEnd);
  closeFile(5);
  EXPECT_EQ(dir.read("PORT.BIN"), "");
}

TEST_F(RecordChannels, AReadOnlyFileIsOpenedForReading) {
  dir.write("FRENCH.bin", record("Afficher"));
  ASSERT_EQ(::chmod((dir / "FRENCH.bin").c_str(), 0444), 0);
  openFile(5, "french.BIN", FileMode::RecordAccess, Creation::ExistingOnly);
  EXPECT_EQ(next(), whole(record("Afficher")));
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
  EXPECT_EQ(next(), whole(record("Afficher")));
  closeFile(5);
  openFile(5, "NEW.BIN", FileMode::RecordAccess);  // created
  EXPECT_EQ(next(), kPastTheEnd);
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
