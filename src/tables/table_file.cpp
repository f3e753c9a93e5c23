#include "tables/table_file.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "conversion/guard_rules.h"
#include "conversion/table_entries.h"
#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// TranslatorEntry number and side of a record, e.g. "record 300 (foreign word of entry 27)".
std::string recordName(std::size_t record) {
  const bool english = record <= kCommandCount;
  const std::size_t entry = english ? record : record - kCommandCount;
  return "record " + std::to_string(record) + " (" + (english ? "English" : "foreign") +
         " word of entry " + std::to_string(entry) + ")";
}

std::string converterStops(int number) {
  return "; the converter stops with " + std::to_string(number) + " \"" +
         std::string(errorText(number)) + "\"";
}

std::string quoted(std::string_view word) { return "\"" + escapeWord(word) + "\""; }

int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  if (digit >= 'A' && digit <= 'F') {
    return digit - 'A' + 10;
  }
  if (digit >= 'a' && digit <= 'f') {
    return digit - 'a' + 10;
  }
  return -1;
}

constexpr std::string_view kEscapeHelp = " (write \\\\, \\t, \\n, \\r or \\xHH)";

// The word that an escaped text stands for; on a bad escape, nothing and
// the error message.
std::optional<std::string> unescapeWord(std::string_view text, std::string_view side,
                                        std::string& error) {
  const auto bad = [&](std::string_view sequence) {
    // Shown escaped itself, so that a control byte after the backslash stays readable.
    error = "bad escape \\" + escapeWord(sequence) + " in the " + std::string(side) + " word" +
            std::string(kEscapeHelp);
    return std::nullopt;
  };
  std::string word;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      word += text[i];
      continue;
    }
    const std::string_view rest = text.substr(i + 1);
    if (rest.empty()) {
      error = "a backslash ends the " + std::string(side) + " word" + std::string(kEscapeHelp);
      return std::nullopt;
    }
    switch (rest[0]) {
      case '\\': word += '\\'; break;
      case 't': word += '\t'; break;
      case 'n': word += '\n'; break;
      case 'r': word += '\r'; break;
      case 'x': {
        const int high = rest.size() > 1 ? hexValue(rest[1]) : -1;
        const int low = rest.size() > 2 ? hexValue(rest[2]) : -1;
        if (high < 0 || low < 0) {
          return bad(rest.substr(0, 3));
        }
        word += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return bad(rest.substr(0, 1));
    }
    ++i;
  }
  return word;
}

// The line of a table text that begins at `start`, which moves on to the
// next line; a carriage return right before the line feed is left out.
std::string_view takeLine(std::string_view text, std::size_t& start) {
  std::size_t end = text.find('\n', start);
  const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
  if (end == std::string_view::npos) {
    end = text.size();
  }
  std::string_view line = text.substr(start, end - start);
  start = next;
  if (end < text.size() && !line.empty() && line.back() == '\r') {  // CR LF line end
    line.remove_suffix(1);
  }
  return line;
}

// Why an entry line, whose first tab is at `tab`, does not hold exactly one
// tab; nothing when it does.
std::optional<std::string> findTabError(std::string_view line, std::size_t tab) {
  if (tab == std::string_view::npos) {
    return "no tab between the English and the foreign word";
  }
  if (line.find('\t', tab + 1) != std::string_view::npos) {
    return "more than one tab (write a tab inside a word as \\t)";
  }
  return std::nullopt;
}

// The word that one side of an entry line stands for: 1 to 126 bytes once
// unescaped; otherwise nothing and the error message.
std::optional<std::string> readWord(std::string_view escaped, std::string_view side, std::string& error) {
  std::optional<std::string> word = unescapeWord(escaped, side, error);
  if (!word) {
    return std::nullopt;
  }
  if (word->empty()) {
    error = "empty " + std::string(side) + " word";
    return std::nullopt;
  }
  if (word->size() > kMaxWordLength) {
    error = std::string(side) + " word of " + std::to_string(word->size()) + " bytes; a record holds at most 126";
    return std::nullopt;
  }
  return word;
}

// Reads both words of an entry into `pair`, which stays empty when either is
// bad; the error of the first bad word, or nothing.
std::optional<std::string> readEntryWords(std::string_view english, std::string_view foreign, CommandPair& pair) {
  std::string error;
  std::optional<std::string> englishWord = readWord(english, "English", error);
  if (!englishWord) {
    return error;
  }
  std::optional<std::string> foreignWord = readWord(foreign, "foreign", error);
  if (!foreignWord) {
    return error;
  }
  pair.english = std::move(*englishWord);
  pair.foreign = std::move(*foreignWord);
  return std::nullopt;
}

// The entry number (from 1) of a table index, as text.
std::string entryNumber(std::size_t index) { return std::to_string(index + 1); }

// Whether an entry is applied: both words present and different.
bool isApplied(const CommandPair& pair) {
  return !pair.english.empty() && !pair.foreign.empty() && pair.english != pair.foreign;
}

// Whether an entry puts in "Texto", which ends the line's translation.
bool endsLine(const CommandPair& pair) { return pair.foreign == kEndingWord; }

// Entries whose foreign word contains their own English word.
void findSelfContainingEntries(const CommandTable& table, std::vector<std::string>& hazards) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& pair = table[i];
    if (isApplied(pair) && !endsLine(pair) && pair.foreign.find(pair.english) != std::string::npos) {
      hazards.push_back("entry " + entryNumber(i) + ": the foreign word " + quoted(pair.foreign) +
                        " contains its English word " + quoted(pair.english));
    }
  }
}

// Two entries with the same English word, and English words found inside a
// later entry's English word that no guard rule protects.
void findEnglishInsideLater(const CommandTable& table, std::vector<std::string>& hazards) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string& earlier = table[i].english;
    if (earlier.empty()) {
      continue;
    }
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const std::string& later = table[j].english;
      if (later.empty()) {
        continue;
      }
      if (later == earlier) {
        hazards.push_back("entries " + entryNumber(i) + " and " + entryNumber(j) + ": the same English word " +
                          quoted(earlier));
      } else if (isApplied(table[i]) && later.find(earlier) != std::string::npos && !guardProtects(earlier, later)) {
        hazards.push_back("entries " + entryNumber(i) + " and " + entryNumber(j) + ": " + quoted(earlier) + " (entry " +
                          entryNumber(i) + ") occurs inside the later " + quoted(later) + " (entry " + entryNumber(j) +
                          "), which it would change first");
      }
    }
  }
}

// Foreign words that contain a later entry's English word, which that entry
// would change again, unless a guard rule protects them.
void findForeignHoldingLater(const CommandTable& table, std::vector<std::string>& hazards) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!isApplied(table[i]) || endsLine(table[i])) {
      continue;
    }
    const std::string& inserted = table[i].foreign;
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const std::string& later = table[j].english;
      if (isApplied(table[j]) && inserted.find(later) != std::string::npos && !guardProtects(later, inserted)) {
        hazards.push_back("entries " + entryNumber(i) + " and " + entryNumber(j) + ": the foreign word " +
                          quoted(inserted) + " (entry " + entryNumber(i) + ") contains the later English word " +
                          quoted(later) + " (entry " + entryNumber(j) + "), which would change it again");
      }
    }
  }
}

// The finding for entry `i`, whose word `stopped` a guard rule stops
// wherever the word `first` of the later entry `j` stands as a call.
std::string guardOrderMessage(std::size_t i, const std::string& stopped, std::size_t j, const std::string& first) {
  const std::string a = entryNumber(i);
  const std::string b = entryNumber(j);
  std::string message = "entries " + a + " and " + b + ": ";
  message += quoted(stopped) + " (entry " + a + ") comes before " + quoted(first) + " (entry " + b + "): ";
  message += "in a line where " + quoted(first + "(") + " comes first, such as \"y:=" + escapeWord(first) + "(x)+" +
             escapeWord(stopped) + "(x)\", ";
  message += quoted(stopped) + " stays in English; moving entry " + a + " after entry " + b + " converts both";
  return message;
}

}  // namespace

std::string encodeTable(const CommandTable& table) {
  std::string bytes(kTableFileSize, '\0');
  for (std::size_t record = 0; record < kTableRecordCount; ++record) {
    const CommandPair& pair = table[record % kCommandCount];
    const std::string& word = record < kCommandCount ? pair.english : pair.foreign;
    if (word.empty() || word.size() > kMaxWordLength) {
      throw std::invalid_argument("a table word needs 1 to 126 bytes");
    }
    const std::size_t start = record * kTableRecordSize;
    bytes[start] = static_cast<char>(word.size() & 0xFF);
    bytes[start + 1] = static_cast<char>(word.size() >> 8);
    word.copy(bytes.data() + start + 2, word.size());
  }
  return bytes;
}

DecodedTable decodeTable(std::string_view bytes) {
  DecodedTable decoded;
  for (std::size_t record = 1; record <= kTableRecordCount; ++record) {
    const std::size_t start = (record - 1) * kTableRecordSize;
    const auto endsEarly = [&] {
      decoded.faults.push_back({record, err::InputPastEndOfFile,
                                recordName(record) +
                                    ": the file ends before the word is complete" +
                                    converterStops(err::InputPastEndOfFile)});
    };
    if (bytes.size() < start + 2) {
      endsEarly();
      break;
    }
    const std::size_t length = static_cast<unsigned char>(bytes[start]) |
                               static_cast<std::size_t>(static_cast<unsigned char>(bytes[start + 1])) << 8;
    if (length == 0 || length > kMaxWordLength) {
      decoded.faults.push_back({record, err::BadRecordLength,
                                recordName(record) + ": length " + std::to_string(length) +
                                    ", but a word needs 1 to 126 bytes" +
                                    converterStops(err::BadRecordLength)});
      continue;
    }
    if (bytes.size() < start + 2 + length) {
      endsEarly();
      break;
    }
    CommandPair& pair = decoded.table[(record - 1) % kCommandCount];
    (record <= kCommandCount ? pair.english : pair.foreign) = bytes.substr(start + 2, length);
  }
  return decoded;
}

std::string escapeWord(std::string_view word) {
  std::string text;
  text.reserve(word.size());
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': text += "\\\\"; break;
      case '\t': text += "\\t"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      default:
        if (byte < 32 || byte >= 127) {
          text += "\\x";
          text += kHexDigits[byte >> 4];
          text += kHexDigits[byte & 0xF];
        } else {
          text += c;
        }
    }
  }
  return text;
}

std::string formatTableText(const CommandTable& table) {
  std::string text;
  for (const CommandPair& pair : table) {
    const std::size_t mark = text.size();
    text += escapeWord(pair.english);
    if (text.size() > mark && text[mark] == '#') {  // not a comment line
      text.replace(mark, 1, "\\x23");
    }
    text += '\t';
    text += escapeWord(pair.foreign);
    text += '\n';
  }
  return text;
}

ParsedText parseTableText(std::string_view text) {
  ParsedText parsed;
  std::size_t lineNumber = 0;
  std::size_t entries = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::string_view line = takeLine(text, start);
    ++lineNumber;
    if (!line.empty() && line.front() == '#') {
      continue;
    }
    if (++entries > kCommandCount) {
      parsed.errors.push_back({lineNumber, "more than 273 entries; a table holds exactly 273"});
      return parsed;
    }
    const std::size_t tab = line.find('\t');
    if (std::optional<std::string> error = findTabError(line, tab)) {
      parsed.errors.push_back({lineNumber, std::move(*error)});
      continue;
    }
    parsed.entryLines[entries - 1] = lineNumber;
    if (std::optional<std::string> error =
            readEntryWords(line.substr(0, tab), line.substr(tab + 1), parsed.table[entries - 1])) {
      parsed.errors.push_back({lineNumber, std::move(*error)});
    }
  }
  if (entries < kCommandCount) {
    parsed.errors.push_back({lineNumber + 1, "the text ends after " + std::to_string(entries) +
                                                 " entries; a table holds exactly 273"});
  }
  return parsed;
}

std::vector<std::string> findTableHazards(const CommandTable& table) {
  std::vector<std::string> hazards;
  findSelfContainingEntries(table, hazards);
  findEnglishInsideLater(table, hazards);
  findForeignHoldingLater(table, hazards);
  return hazards;
}

std::vector<TableFinding> findControlBytes(const CommandTable& table) {
  std::vector<TableFinding> findings;
  for (std::size_t record = 1; record <= kTableRecordCount; ++record) {
    const std::size_t entry = (record - 1) % kCommandCount + 1;
    const bool english = record <= kCommandCount;
    const CommandPair& pair = table[entry - 1];
    const std::string& word = english ? pair.english : pair.foreign;
    const auto control = std::find_if(word.begin(), word.end(), [](char c) {
      return static_cast<unsigned char>(c) < 32 || c == '\x7F';
    });
    if (control == word.end()) {
      continue;
    }
    const bool nul = word.find('\0') != std::string::npos;
    std::string message = recordName(record) + ": " + quoted(word) + " holds ";
    message += nul ? "a NUL byte (does its length, " + std::to_string(word.size()) +
                         ", run into the record's padding?)"
                   : "the control byte " + escapeWord(std::string_view(&*control, 1));
    message += english ? "; it never matches a command of a program"
                       : "; the converter would write it into converted programs";
    findings.push_back({entry, std::move(message)});
  }
  return findings;
}

std::vector<TableFinding> findGuardOrderHazards(const CommandTable& table) {
  std::vector<TableFinding> findings;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& stopped = table[i];
    if (stopped.english.empty() || stopped.english == stopped.foreign) {
      continue;
    }
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const CommandPair& first = table[j];
      if (first.english.empty() || first.english == first.foreign ||
          first.english.find(stopped.english) != std::string::npos ||
          !guardProtects(stopped.english, first.english + "(")) {
        continue;
      }
      findings.push_back({i + 1, guardOrderMessage(i, stopped.english, j, first.english)});
    }
  }
  return findings;
}

std::optional<std::string> findBytesAfterLastRecord(std::size_t fileSize) {
  if (fileSize <= kTableFileSize) {
    return std::nullopt;
  }
  return "the file holds " + std::to_string(fileSize - kTableFileSize) +
         " bytes after record 546, which the converter never reads (a table file is at most "
         "69888 bytes)";
}

}  // namespace wordswap
