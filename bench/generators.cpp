// bench_data's generators: the benchmark's program files, and the sed script and the longer table made from a table dump.
//
// The programs are the same on every machine: the body lines come from fixed
// templates filled by a fixed pseudo-random sequence. Lines end in CR LF and
// no stop marker is written, so a converter reads the whole file. Calculator
// symbols are written as a GraphLink text file writes them, their names
// between two backslashes: the store arrow as \->\, an inverse function as
// cos\^-1\(x).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "bench_data.h"
#include "tables/command_table.h"
#include "tables/table_text.h"

namespace bench {
namespace {

constexpr std::string_view kHeader =
    "\\START92\\\r\n"
    "\\COMMENT=wordswap benchmark\r\n"
    "\\NAME=bench\r\n"
    "\\FILE=BENCH.89P\r\n"
    "()\r\n";

// Body line templates with real TI-89 command and function names. In a
// template, %v is a variable, %n a number, %l a label and %w a word of text.
constexpr std::string_view kTemplates[] = {
    ":Disp \"%w\"",          ":Disp %v",
    ":For %v,1,%n",          ":EndFor",
    ":If %v>%n Then",        ":EndIf",
    ":Else",                 ":If %v=%n:Stop",
    ":Output %n,%n,%v",      ":ClrIO",
    ":ClrHome",              ":Local %v,%v",
    ":Prompt %v",            ":Input \"%w\",%v",
    ":While %v<%n",          ":EndWhile",
    ":%v+%n\\->\\%v",          ":%n\\->\\%v",
    ":Pause",                ":Return",
    ":Lbl %l",               ":Goto %l",
    ":getKey()\\->\\k",        ":PxlOn %n,%n",
    ":Line %n,%n,%n,%n",     ":Text \"%w\"",
    ":sin(%v)\\->\\%v",        ":cos(%v)*%n\\->\\%v",
    ":round(%v,%n)\\->\\%v",   ":mod(%v,%n)\\->\\%v",
    ":rand(%n)\\->\\%v",       ":ClrDraw",
    ":DelVar %v",            ":Loop",
    ":EndLoop",              ":Exit",
    ":Try",                  ":EndTry",
    ":Request \"%w\",%v",    ":Dialog",
    ":EndDlog",              ":dim(%v)\\->\\n",
    ":string(%v)\\->\\s",      ":expr(s)\\->\\%v",
    ":PtOn %v,%v",           ":DispG",
    ":abs(%v)\\->\\%v",        ":int(%v/%n)\\->\\%v",
    ":Output %n,1,\"%w\"",   ":PxlText \"%w\",%n,%n",
    ":Cycle",                ":ElseIf %v<%n Then",
    ":sin\\^-1\\(%v)\\->\\%v",
};

// Body lines of two to four command words each, words within words
// (round(approx(tan(a)),3)) and words side by side (ClrIO:ClrHome).
constexpr std::string_view kCompoundTemplates[] = {
    ":round(approx(tan(%v)),%n)\\->\\%v",  ":LineVert %n:LineHorz %n",
    ":ClrIO:ClrHome",                        ":Disp string(round(%v,%n))",
    ":PxlOn %n,%n:PxlOff %n,%n",              ":If abs(%v)>%n:Stop",
    ":DelVar %v:ClrDraw:DispG",              ":Output %n,%n,string(int(%v))",
    ":sin(%v)*cos(%v)\\->\\%v",              ":mod(iPart(%v),%n)\\->\\%v",
    ":ClrIO:Disp \"%w\":Pause",             ":For %v,1,dim(%v):EndFor",
    ":Text \"%w\":getKey()\\->\\k",          ":PtOn %v,%v:PtOff %v,%v:DispG:Pause",
    ":round(cos\\^-1\\(%v),%n)\\->\\%v",     ":Lbl %l:Goto %l",
};

constexpr std::string_view kVariables[] = {"x", "y", "i", "j", "k", "n", "a", "b", "s", "t", "xx", "lv"};
constexpr std::string_view kLabels[] = {"top", "menu", "lp", "a1", "end"};
constexpr std::string_view kWords[] = {"Hello", "Score", "Lives", "x=", "Again?", "Name", "Ok", "Level"};

// A fixed 64-bit linear congruential sequence (Knuth's MMIX constants).
class Sequence {
 public:
  std::uint32_t next(std::uint32_t bound) noexcept {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((state_ >> 33) % bound);
  }

 private:
  std::uint64_t state_ = 0x5eed;
};

template <std::size_t N>
std::string_view pick(Sequence& sequence, const std::string_view (&choices)[N]) {
  return choices[sequence.next(N)];
}

template <std::size_t N>
void appendBodyLine(Sequence& sequence, const std::string_view (&templates)[N], std::string& out) {
  const std::string_view pattern = pick(sequence, templates);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    switch (pattern[++i]) {
      case 'v': out += pick(sequence, kVariables); break;
      case 'n': out += std::to_string(sequence.next(100)); break;
      case 'l': out += pick(sequence, kLabels); break;
      case 'w': out += pick(sequence, kWords); break;
      default: out += '%'; out += pattern[i]; break;
    }
  }
  out += "\r\n";
}

class Output {
 public:
  explicit Output(const char* name) : file_(std::fopen(name, "wb")), name_(name) {}
  ~Output() {
    if (file_ != nullptr) {
      std::fclose(file_);
    }
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool ok() const noexcept { return file_ != nullptr; }
  bool write(std::string_view bytes) noexcept {
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }
  bool close() noexcept {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }
  const std::string& name() const noexcept { return name_; }

 private:
  std::FILE* file_;
  std::string name_;
};

template <std::size_t N>
int writeProgramOf(const std::string_view (&templates)[N], unsigned long lines, const char* name) {
  Output out(name);
  if (!out.ok()) {
    return fail(std::string("cannot create ") + name);
  }
  Sequence sequence;
  std::string block(kHeader);
  for (unsigned long line = 0; line < lines; ++line) {
    appendBodyLine(sequence, templates, block);
    if (block.size() >= (1U << 20)) {
      if (!out.write(block)) {
        return fail("cannot write " + out.name());
      }
      block.clear();
    }
  }
  if (!out.write(block) || !out.close()) {
    return fail("cannot write " + out.name());
  }
  return 0;
}

// A word as a literal basic regular expression, or as a literal
// replacement, for an s command delimited by slashes.
std::string sedLiteral(std::string_view word, std::string_view special) {
  std::string out;
  for (const char c : word) {
    if (c == '\n') {
      out += "\\n";
    } else {
      if (special.find(c) != std::string_view::npos) {
        out += '\\';
      }
      out += c;
    }
  }
  return out;
}

// The table of a `wordswap-table dump` text on standard input.
std::optional<wordswap::CommandTable> readDump() {
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  wordswap::ParsedText parsed = wordswap::parseTableText(text);
  if (!parsed.errors.empty()) {
    fail("line " + std::to_string(parsed.errors.front().line) + " of the dump: " + parsed.errors.front().message);
    return std::nullopt;
  }
  return parsed.table;
}

}  // namespace

int writeProgram(unsigned long lines, const char* name) { return writeProgramOf(kTemplates, lines, name); }

int writeCompoundProgram(unsigned long lines, const char* name) {
  return writeProgramOf(kCompoundTemplates, lines, name);
}

int writePacked(unsigned long lines, unsigned long width, const char* name) {
  Output out(name);
  if (!out.ok()) {
    return fail(std::string("cannot create ") + name);
  }
  constexpr std::string_view kWord = ":Disp ";
  std::string line;
  while (line.size() < width) {
    line += kWord;
  }
  line.resize(width);
  line += "\r\n";
  bool written = out.write(kHeader);
  for (unsigned long count = 0; written && count < lines; ++count) {
    written = out.write(line);
  }
  if (!written || !out.close()) {
    return fail("cannot write " + out.name());
  }
  return 0;
}

int writeSedScript() {
  const std::optional<wordswap::CommandTable> table = readDump();
  if (!table) {
    return 2;
  }
  for (const wordswap::CommandPair& pair : *table) {
    // An entry whose words are equal changes nothing: a user would leave
    // it out.
    if (pair.english != pair.foreign) {
      std::cout << "s/" << sedLiteral(pair.english, "\\/.*[]^$") << '/' << sedLiteral(pair.foreign, "\\/&")
                << "/g\n";
    }
  }
  return std::cout.flush() ? 0 : fail("cannot write the script");
}

// Every foreign word becomes the English word in capitals between "FR_" and
// "_LONG", eight bytes longer than the English word, as the sample tables'
// placeholders are built.
int writeLongerTable() {
  std::optional<wordswap::CommandTable> table = readDump();
  if (!table) {
    return 2;
  }
  for (wordswap::CommandPair& pair : *table) {
    pair.foreign = "FR_";
    for (const char c : pair.english) {
      pair.foreign += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    pair.foreign += "_LONG";
  }
  std::cout << wordswap::formatTableText(*table);
  return std::cout.flush() ? 0 : fail("cannot write the table");
}

}  // namespace bench
