/*
 * Builds table data for tests: the bytes of a table file, with the records of all English words
 * before those of all foreign words, as well as a filled table in memory and a parsed sample file.
 * A finished file image can then have single length fields overwritten.
 */
#include "support/table_fixture.h"

#include <stdexcept>

#include "support/process.h"
#include "tables/command_table.h"
#include "tables/table_file.h"

namespace wordswap::testing {
namespace {

void appendRecord(std::string& file, const std::string& word) {
  if (word.empty() || word.size() > kMaxWordLength) {
    throw std::invalid_argument("table word of bad length");
  }
  std::string record(kTableRecordSize, '\0');
  // The length goes low byte first; bytes after the word stay zero.
  record[0] = static_cast<char>(word.size() & 0xFF);
  record[1] = static_cast<char>(word.size() >> 8);
  record.replace(2, word.size(), word);
  file += record;
}

}  // namespace

std::string tableFileBytes(const Entries& entries) {
  std::vector<std::pair<std::string, std::string>> all = entries;
  while (all.size() < kCommandCount) {
    // The same filler on both sides makes an entry that changes nothing, and its number keeps it
    // distinct.
    const std::string filler = "{unused " + std::to_string(all.size() + 1) + "}";
    all.emplace_back(filler, filler);
  }
  std::string file;
  for (const auto& entry : all) {
    appendRecord(file, entry.first);
  }
  for (const auto& entry : all) {
    appendRecord(file, entry.second);
  }
  return file;
}

// Records count from 1, and the word's bytes stay as they are. Unlike appendRecord it accepts any
// length: 300 is stored as 2C 01.
void setRecordLength(std::string& bytes, std::size_t record, unsigned length) {
  const std::size_t start = (record - 1) * kTableRecordSize;
  bytes[start] = static_cast<char>(length & 0xFF);
  bytes[start + 1] = static_cast<char>(length >> 8);
}

CommandTable plainTable() {
  CommandTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The closing q keeps one word from being the start of another: Cmd1q does not occur in
    // Cmd12q.
    table[i] = {"Cmd" + std::to_string(i + 1) + "q", "Fgn" + std::to_string(i + 1) + "q"};
  }
  return table;
}

ParsedText parsedSampleTable(std::string_view code) {
  return parseTableText(readFileBytes(sourceDir() / "examples" / "tables" / (std::string(code) + ".txt")));
}

}  // namespace wordswap::testing
