#include "tool_commands.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/table_check.h"
#include "frontend/script_messages.h"
#include "tables/table_file.h"
#include "tables/table_text.h"
#include "tool_files.h"

namespace wordswap::tool {
namespace {

// A table text is at most 273 lines of two words of 126 bytes written as
// "\xHH" each; anything far larger is not a table text.
constexpr std::size_t kMaxTextSize = std::size_t{1} << 20;

// A table file as the converter would read it, and the file's size.
struct TableBytes {
  DecodedTable decoded;
  std::size_t fileSize = 0;
};

std::optional<TableBytes> readTable(const std::string& name) {
  std::size_t size = 0;
  std::optional<std::string> bytes = readFile(name, kTableFileSize, size);
  if (!bytes) {
    return std::nullopt;
  }
  return TableBytes{decodeTable(*bytes), size};
}

// A table text read whole and parsed, with a note when it began with a
// byte order mark; nothing after a complaint.
std::optional<ParsedText> readTableText(const std::string& name) {
  std::size_t size = 0;
  const std::optional<std::string> text = readFile(name, kMaxTextSize, size);
  if (!text) {
    return std::nullopt;
  }
  if (size > kMaxTextSize) {
    complainAbout(shownInput(name), "too large for a table text");
    return std::nullopt;
  }
  ParsedText parsed = parseTableText(*text);
  if (parsed.byteOrderMarkSkipped) {
    complainAbout(shownInput(name), "note: the UTF-8 byte order mark at the start is skipped");
  }
  return parsed;
}

// What would damage programs converted by `rule`, one message each; with
// the lines of a table text, a finding names the lines of its entries.
std::vector<std::string> findingsOf(const CommandTable& table, const std::array<std::size_t, kCommandCount>* lines,
                                    WordRule rule = WordRule::Table) {
  const auto atLines = [&](const TableFinding& finding) {
    if (lines == nullptr) {
      return finding.message;
    }
    const std::string first = std::to_string((*lines)[finding.entry - 1]);
    if (finding.other == 0) {
      return "line " + first + ": " + finding.message;
    }
    return "lines " + first + " and " + std::to_string((*lines)[finding.other - 1]) + ": " + finding.message;
  };
  std::vector<std::string> messages;
  for (const TableFinding& finding : checkTable(table, rule)) {
    messages.push_back(atLines(finding));
  }
  return messages;
}

// The lines of a text that cannot be read, as "line N: message".
std::vector<std::string> textErrors(const ParsedText& parsed) {
  std::vector<std::string> messages;
  for (const TextError& error : parsed.errors) {
    messages.push_back(describeTextError(error));
  }
  return messages;
}

// The problems check finds in a table file.
std::vector<std::string> tableFileProblems(const TableBytes& read, WordRule rule) {
  std::vector<std::string> problems;
  for (const TableFault& fault : read.decoded.faults) {
    problems.push_back(fault.message);
  }
  if (std::optional<std::string> after = findBytesAfterLastRecord(read.fileSize)) {
    problems.push_back(std::move(*after));
  }
  for (std::string& finding : findingsOf(read.decoded.table, nullptr, rule)) {
    problems.push_back(std::move(finding));
  }
  return problems;
}

// A text every line of which can be read, or nothing after complaints.
std::optional<ParsedText> readSoundText(const std::string& name) {
  std::optional<ParsedText> parsed = readTableText(name);
  if (!parsed) {
    return std::nullopt;
  }
  for (const std::string& error : textErrors(*parsed)) {
    complainAbout(shownInput(name), error);
  }
  return parsed->errors.empty() ? std::move(parsed) : std::nullopt;
}

// The table of a table file that the converter takes, or nothing after
// complaints: what would make the converter refuse the file.
std::optional<CommandTable> readSoundTableFile(const std::string& name) {
  std::optional<TableBytes> read = readTable(name);
  if (!read) {
    return std::nullopt;
  }
  for (const TableFault& fault : read->decoded.faults) {
    complainAbout(shownInput(name), fault.message);
  }
  return read->decoded.faults.empty() ? std::optional<CommandTable>(std::move(read->decoded.table)) : std::nullopt;
}

// The table of a table file or of a text (a name ending in .txt), or
// nothing after complaints.
std::optional<CommandTable> readSoundTable(const std::string& name) {
  if (!namesTableText(name)) {
    return readSoundTableFile(name);
  }
  std::optional<ParsedText> parsed = readSoundText(name);
  return parsed ? std::optional<CommandTable>(std::move(parsed->table)) : std::nullopt;
}

}  // namespace

int dump(const std::string& file) {
  const std::optional<CommandTable> table = readSoundTableFile(file);
  if (!table) {
    return kFailed;
  }
  return writeOutput(formatTableText(*table)) ? kAllWell : kFailed;
}

int build(const std::string& textFile, const std::string& tableFile) {
  const OutputTarget out = outputTarget(tableFile);
  if (isInput(textFile, out)) {
    complainAbout(shownOutput(tableFile), "is the text the table is built from; it is left as it is");
    return kFailed;
  }
  const std::optional<ParsedText> parsed = readSoundText(textFile);
  if (!parsed) {
    return kFailed;
  }
  for (const std::string& finding : findingsOf(parsed->table, &parsed->entryLines)) {
    complainAbout(shownInput(textFile), finding);
  }
  return writeTable(out, encodeTable(parsed->table)) ? kAllWell : kFailed;
}

int check(const std::string& file, WordRule rule) {
  std::vector<std::string> problems;
  if (namesTableText(file)) {
    const std::optional<ParsedText> parsed = readTableText(file);
    if (!parsed) {
      return kFailed;
    }
    problems = parsed->errors.empty() ? findingsOf(parsed->table, &parsed->entryLines, rule) : textErrors(*parsed);
  } else {
    const std::optional<TableBytes> read = readTable(file);
    if (!read) {
      return kFailed;
    }
    problems = tableFileProblems(*read, rule);
  }
  const std::string shown = shownInput(file);
  std::string report;
  for (const std::string& problem : problems) {
    report += shown;
    report += ": ";
    report += problem;
    report += '\n';
  }
  const bool clean = report.empty();
  if (clean) {
    report = shown + ": 273 entries, no problems found\n";
  }
  if (!writeOutput(report)) {
    return kFailed;
  }
  return clean ? kAllWell : kProblemsFound;
}

int reverse(const std::string& tableFile, const std::string& outFile, WordRule rule) {
  const OutputTarget out = outputTarget(outFile);
  if (isInput(tableFile, out)) {
    complainAbout(shownOutput(outFile), "is the table to reverse; nothing is written");
    return kFailed;
  }
  const std::optional<CommandTable> table = readSoundTable(tableFile);
  if (!table) {
    return kFailed;
  }
  const CommandTable reversed = reversedUnder(*table, rule);
  const std::vector<std::string> findings = findingsOf(reversed, nullptr, rule);
  for (const std::string& finding : findings) {
    complainAbout(shownOutput(outFile), finding);
  }
  if (!writeTable(out, encodeTable(reversed))) {
    return kFailed;
  }
  return findings.empty() ? kAllWell : kProblemsFound;
}

}  // namespace wordswap::tool
