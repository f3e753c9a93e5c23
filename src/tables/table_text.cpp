#include "tables/table_text.h"

#include <algorithm>
#include <optional>

namespace wordswap {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
std::optional<std::string> unescapeWord(std::string_view text, std::string_view side, std::string& error) {
  const auto bad = [&](std::string_view sequence) {
    // Shown escaped itself, so that a control byte after the backslash stays readable.
    error =
        "bad escape \\" + escapeWord(sequence) + " in the " + std::string(side) + " word" + std::string(kEscapeHelp);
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
      default: return bad(rest.substr(0, 1));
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

// What keeps one word of an entry from a table, or "": it must be 1 to 126
// bytes long.
std::string wordLengthProblem(std::string_view word, std::string_view side) {
  if (word.empty()) return "empty " + std::string(side) + " word";
  if (word.size() > kMaxWordLength) {
    return std::string(side) + " word of " + std::to_string(word.size()) + " bytes; a record holds at most 126";
  }
  return "";
}

// The word that one side of an entry line stands for: 1 to 126 bytes once
// unescaped; otherwise nothing and the error message.
std::optional<std::string> readWord(std::string_view escaped, std::string_view side, std::string& error) {
  std::optional<std::string> word = unescapeWord(escaped, side, error);
  if (!word) {
    return std::nullopt;
  }
  error = wordLengthProblem(*word, side);
  if (!error.empty()) {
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

// "1 entry", "2 entries".
std::string entryCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

}  // namespace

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
  if (text.starts_with(kByteOrderMark)) {
    parsed.byteOrderMarkSkipped = true;
    start = kByteOrderMark.size();
  }
  while (start < text.size()) {
    const std::string_view line = takeLine(text, start);
    ++lineNumber;
    if (line.empty() || line.front() == '#') {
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
    parsed.errors.push_back(
        {lineNumber + 1, "the text ends after " + entryCount(entries) + "; a table holds exactly 273"});
  }
  return parsed;
}

std::string entryWordsProblem(const CommandPair& pair) {
  std::string problem = wordLengthProblem(pair.english, "English");
  return problem.empty() ? wordLengthProblem(pair.foreign, "foreign") : problem;
}

std::string describeTextError(const TextError& error) {
  return "line " + std::to_string(error.line) + ": " + error.message;
}

bool namesTableText(std::string_view name) {
  constexpr std::string_view kSuffix = ".txt";
  if (name.size() < kSuffix.size()) return false;
  const std::string_view end = name.substr(name.size() - kSuffix.size());
  return std::equal(end.begin(), end.end(), kSuffix.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b; });
}

}  // namespace wordswap
