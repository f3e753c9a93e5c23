// Fuzz target: table files as bytes and as text. Any bytes decode without
// harm, fault-free exactly when every record holds a word of 1 to 126
// bytes, the first fault at the first record the converter refuses; a
// fault-free table encodes back to the same words; any text parses without
// harm, and an error-free one formats and parses back to the same table;
// the hazard check takes every table, and converts the line of each hazard
// as the converter does.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/table_hazards.h"
#include "conversion/translation_rule.h"
#include "fuzz/check.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace {

using wordswap::CommandTable;

// Every record holds a length of 1 to 126 and the file holds the whole word.
bool recordsAreSound(std::string_view bytes) {
  for (std::size_t record = 0; record < wordswap::kTableRecordCount; ++record) {
    const std::size_t start = record * wordswap::kTableRecordSize;
    if (start + 2 > bytes.size()) return false;
    const std::size_t length = static_cast<unsigned char>(bytes[start]) |
                               static_cast<std::size_t>(static_cast<unsigned char>(bytes[start + 1])) << 8;
    if (length < 1 || length > wordswap::kMaxWordLength || start + 2 + length > bytes.size()) return false;
  }
  return true;
}

// The first record (from 1) that the converter refuses, or 0.
std::size_t firstRefusedRecord(std::string_view bytes) {
  for (std::size_t record = 0; record < wordswap::kTableRecordCount; ++record) {
    const std::size_t start = record * wordswap::kTableRecordSize;
    const std::string_view inFile = start < bytes.size() ? bytes.substr(start, wordswap::kTableRecordSize) : "";
    if (wordswap::decodeRecord(inFile).errorNumber != 0) return record + 1;
  }
  return 0;
}

bool sameTable(const CommandTable& a, const CommandTable& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].english != b[i].english || a[i].foreign != b[i].foreign) return false;
  }
  return true;
}

// Every finding names one entry, or two in table order, and says something;
// a hazard's line is what the conversion makes of it, as its message says.
void checkFindings(const CommandTable& table) {
  std::string words;
  const std::vector<wordswap::Entry> entries = wordswap::entriesThatApply(table, words);
  std::set<std::string> converted;  // the lines converted so far
  for (const auto& findings : {wordswap::findTableHazards(table), wordswap::findControlBytes(table)}) {
    for (const wordswap::TableFinding& finding : findings) {
      FUZZ_CHECK(finding.entry >= 1 && finding.entry <= wordswap::kCommandCount);
      FUZZ_CHECK(finding.other == 0 || (finding.other > finding.entry && finding.other <= wordswap::kCommandCount));
      FUZZ_CHECK(!finding.message.empty());
      if (finding.example.empty()) continue;
      const bool grows =
          finding.message.ends_with(" becomes more than " + std::to_string(wordswap::kMostBytesConverted) + " bytes");
      if (converted.insert(finding.example).second) {
        const std::optional<std::string> made = wordswap::applyEntriesWithin(finding.example, entries, wordswap::kMostBytesConverted);
        FUZZ_CHECK(made ? *made == finding.converted && !grows : finding.converted.empty() && grows);
      }
      FUZZ_CHECK(grows || finding.converted.size() > 200 ||
                 finding.message.ends_with("\" becomes \"" + wordswap::escapeWord(finding.converted) + "\""));
    }
  }
}

void checkBytes(std::string_view bytes) {
  const wordswap::DecodedTable decoded = wordswap::decodeTable(bytes);
  FUZZ_CHECK(decoded.faults.empty() == recordsAreSound(bytes));
  FUZZ_CHECK(decoded.faults.empty() || decoded.faults.front().record == firstRefusedRecord(bytes));
  std::size_t previousRecord = 0;
  for (const wordswap::TableFault& fault : decoded.faults) {
    FUZZ_CHECK(fault.record > previousRecord && fault.record <= wordswap::kTableRecordCount);
    FUZZ_CHECK(fault.errorNumber == 59 || fault.errorNumber == 62);
    FUZZ_CHECK(!fault.message.empty());
    previousRecord = fault.record;
  }
  checkFindings(decoded.table);
  if (!decoded.faults.empty()) return;
  const std::string encoded = wordswap::encodeTable(decoded.table);
  FUZZ_CHECK(encoded.size() == wordswap::kTableFileSize);
  FUZZ_CHECK(sameTable(wordswap::decodeTable(encoded).table, decoded.table));
  const wordswap::ParsedText parsed = wordswap::parseTableText(wordswap::formatTableText(decoded.table));
  FUZZ_CHECK(parsed.errors.empty());
  FUZZ_CHECK(sameTable(parsed.table, decoded.table));
}

void checkText(std::string_view text) {
  const wordswap::ParsedText parsed = wordswap::parseTableText(text);
  std::size_t previousLine = 0;
  for (const wordswap::TextError& error : parsed.errors) {
    FUZZ_CHECK(error.line >= previousLine);
    FUZZ_CHECK(!error.message.empty());
    previousLine = error.line;
  }
  checkFindings(parsed.table);
  if (!parsed.errors.empty()) return;
  const std::string formatted = wordswap::formatTableText(parsed.table);
  const wordswap::ParsedText again = wordswap::parseTableText(formatted);
  FUZZ_CHECK(again.errors.empty());
  FUZZ_CHECK(sameTable(again.table, parsed.table));
  FUZZ_CHECK(wordswap::formatTableText(again.table) == formatted);
}

}  // namespace

// The first byte chooses: even, the rest is a table file's bytes (short
// inputs are repeated up to a whole file, so that sound files are reached);
// odd, the rest is a table text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    checkBytes(rest);
    if (!rest.empty() && rest.size() < wordswap::kTableFileSize) {
      std::string repeated;
      while (repeated.size() < wordswap::kTableFileSize) repeated += rest;
      checkBytes(repeated);
    }
  } else {
    checkText(rest);
  }
  return 0;
}
