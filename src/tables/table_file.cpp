/*
 * Turns a CommandTable into the fixed-size bytes of a table file and back, and puts into words why
 * a record is refused. Decoding cuts the bytes into 128-byte slices and judges each one on its
 * own; a good word goes into the table, while a refused one becomes a fault with a long and a
 * short text. The functions share no state, but the order of the records matters: the first fault
 * found is the one that later messages refer to.
 */
#include "tables/table_file.h"

#include <stdexcept>


namespace wordswap {
namespace {

constexpr std::size_t kLengthBytes = 2;

// The byte at `at` of a record, zero where the file has ended.
unsigned byteAt(std::string_view inFile, std::size_t at) {
  // Without the cast, a byte of 0x80 or above would turn negative where char is signed and spoil
  // the length built from it.
  return at < inFile.size() ? static_cast<unsigned char>(inFile[at]) : 0U;
}

// What is wrong with a refused record, e.g. "length 0, but a word needs 1
// to 126 bytes".
std::string faultText(const RecordWord& read, std::size_t inFile) {
  if (read.errorNumber == kInputPastEndOfFile) {
    return "the file ends before the word is complete";
  }
  std::string text = "length " + std::to_string(read.length);
  // Only a lone byte above 126 gets here with the field cut: a lone smaller byte counts as a
  // cut-off word and has returned above.
  if (inFile < kLengthBytes) {
    text += " (the file ends inside the length field, whose missing byte reads as 0)";
  }
  return text + ", but a word needs 1 to 126 bytes";
}

// The same for record `record` in a few words, e.g. "record 11 has length
// 255 (at most 126)".
std::string refusalOf(const RecordWord& read, std::size_t inFile, std::size_t record) {
  const std::string number = std::to_string(record);
  if (read.errorNumber == kInputPastEndOfFile) {
    return inFile == 0 ? "the file ends before record " + number : "the file ends inside record " + number;
  }
  return "record " + number + " has length " + std::to_string(read.length) +
         (read.length == 0 ? "" : " (at most " + std::to_string(kMaxWordLength) + ")");
}

}  // namespace

std::string_view recordFailureText(int number) {
  // Every number but 59 gets the second text, even 0, so ask only about a refused record.
  return number == kBadRecordLength ? "Bad record length" : "Input past end of file";
}

std::string encodeTable(const CommandTable& table) {
  std::string bytes(kTableFileSize, '\0');
  for (std::size_t record = 0; record < kTableRecordCount; ++record) {
    // Records count from 0 here: record 272 is the last English word, and record 273 wraps to
    // element 0 for the first foreign one.
    const CommandPair& pair = table[record % kCommandCount];
    const std::string& word = record < kCommandCount ? pair.english : pair.foreign;
    if (word.empty() || word.size() > kMaxWordLength) {
      throw std::invalid_argument("a table word needs 1 to 126 bytes");
    }
    const std::size_t start = record * kTableRecordSize;
    bytes[start] = static_cast<char>(word.size() & 0xFF);
    bytes[start + 1] = static_cast<char>(word.size() >> 8);
    word.copy(bytes.data() + start + kLengthBytes, word.size());
  }
  return bytes;
}

RecordWord decodeRecord(std::string_view inFile) {
  RecordWord read;
  // Bytes 0x05 0x01 give 5 + 256 = 261.
  read.length = byteAt(inFile, 0) | byteAt(inFile, 1) << 8;
  // A length above 126 is refused whether or not the file ends soon; a
  // length of 0 only when the file holds the length field whole.
  const bool cutShort = inFile.size() < kLengthBytes + read.length;
  if (read.length > kMaxWordLength || (read.length == 0 && !cutShort)) {
    read.errorNumber = kBadRecordLength;
  } else if (cutShort) {
    read.errorNumber = kInputPastEndOfFile;
  } else {
    // This is a view into the caller's bytes, so it must not outlive them.
    read.word = inFile.substr(kLengthBytes, read.length);
  }
  return read;
}

std::string recordName(std::size_t record) {
  // Records count from 1 here, so 273 is still English and 274 is the foreign word of entry 1.
  const bool english = record <= kCommandCount;
  const std::size_t entry = english ? record : record - kCommandCount;
  return "record " + std::to_string(record) + " (" + (english ? "English" : "foreign") + " word of entry " +
         std::to_string(entry) + ")";
}

DecodedTable decodeTable(std::string_view bytes) {
  DecodedTable decoded;
  for (std::size_t record = 1; record <= kTableRecordCount; ++record) {
    const std::size_t start = (record - 1) * kTableRecordSize;
    // substr throws when the start lies past the end, so such a record gets an empty view, which
    // decodeRecord refuses with 62.
    const std::string_view inFile = start < bytes.size() ? bytes.substr(start, kTableRecordSize) : std::string_view();
    const RecordWord read = decodeRecord(inFile);
    if (read.errorNumber == 0) {
      CommandPair& pair = decoded.table[(record - 1) % kCommandCount];
      (record <= kCommandCount ? pair.english : pair.foreign) = read.word;
      continue;
    }
    std::string message = recordName(record) + ": " + faultText(read, inFile.size());
    // This must be tested before the push below, while an empty list still marks the first fault.
    if (decoded.faults.empty()) {
      message += "; the converter stops with " + std::to_string(read.errorNumber) + " \"" +
                 std::string(recordFailureText(read.errorNumber)) + "\"";
    } else {
      message += "; the converter stops before it, at record " + std::to_string(decoded.faults.front().record);
    }
    decoded.faults.push_back({record, read.errorNumber, std::move(message), refusalOf(read, inFile.size(), record)});
    // A short last record with a whole word never gets here, so missing padding alone is no fault.
    if (inFile.size() < kTableRecordSize) {
      break;  // the file ends in this record: every later one lies beyond it
    }
  }
  return decoded;
}

std::optional<std::string> findBytesAfterLastRecord(std::size_t fileSize) {
  if (fileSize <= kTableFileSize) {
    return std::nullopt;
  }
  // The check above keeps this unsigned subtraction from wrapping; 69,889 bytes give 1.
  const std::size_t after = fileSize - kTableFileSize;
  return "the file holds " + std::to_string(after) + (after == 1 ? " byte" : " bytes") +
         " after record 546, which the converter never reads (a table file is at most 69888 bytes)";
}

}  // namespace wordswap
