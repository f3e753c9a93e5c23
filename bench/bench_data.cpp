// bench_data: writes the benchmark's program files and tables, turns a table dump into the equivalent sed script, and times commands.
//
//   bench_data program LINES FILE     a TI-89 program: the five header lines,
//                                     then LINES typical body lines
//   bench_data compound LINES FILE    the header, then LINES body lines of
//                                     two to four command words each
//   bench_data packed LINES WIDTH FILE  the header, then LINES body lines of
//                                     WIDTH characters, ":Disp " over and over
//   bench_data sed < DUMP > SCRIPT    one s/ENGLISH/FOREIGN/g line per table
//                                     entry, in table order, from the text of
//                                     `wordswap-table dump`
//   bench_data longer < DUMP > TEXT   the same table with every foreign word
//                                     longer than its English word, as text
//                                     for `wordswap-table build`
//   bench_data copy FILE OUT          copies FILE line by line, each line
//                                     taken out whole and written with CR LF,
//                                     through 64 KiB blocks: what any
//                                     line-at-a-time converter costs before
//                                     it translates anything
//   bench_data interleave RUNS -- [<IN] [>OUT] COMMAND ARGS... [-- ...]
//                                     runs the commands in turn RUNS times
//                                     each and prints each one's median wall
//                                     time in seconds, one line per command
//   bench_data prepare RUNS TABLE PROGRAM [LINES]
//                                     times the line translator's preparation
//                                     for the table file TABLE as a run meets
//                                     it, first in a fresh process: in RUNS
//                                     fresh processes, each building one
//                                     translator and translating the first
//                                     LINES (64) body lines of PROGRAM, then
//                                     doing both again, warm; prints medians
//                                     (see prepare())
//
// The programs are the same on every machine: the body lines come from fixed
// templates filled by a fixed pseudo-random sequence. Lines end in CR LF and
// no stop marker is written, so a converter reads the whole file. Calculator
// symbols are written as a GraphLink text file writes them, their names
// between two backslashes: the store arrow as \->\, an inverse function as
// cos\^-1\(x).
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/line_translator.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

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

int fail(const std::string& message) {
  std::cerr << "bench_data: " << message << '\n';
  return 2;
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

bool parseCount(const char* text, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0';
}

template <std::size_t N>
int writeProgram(const std::string_view (&templates)[N], unsigned long lines, const char* name) {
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

bool writeAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written <= 0) {
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}


constexpr std::size_t kBlock = 64 * 1024;

// A file's lines read through 64 KiB blocks, each line taken out whole; a
// line ends at CR, CR LF or the end of the file.
class LineReader {
 public:
  explicit LineReader(int descriptor) : descriptor_(descriptor), input_(kBlock) {}

  // The next line into `line`; false at the end of the file or on a
  // failure to read (failed()).
  bool next(std::string& line) {
    while (true) {
      const char* cr =
          begin_ < end_ ? static_cast<const char*>(std::memchr(input_.data() + begin_, '\r', end_ - begin_)) : nullptr;
      // A CR at the end of the data read so far may be followed by its LF.
      if ((cr == nullptr || cr + 1 == input_.data() + end_) && !atEnd_) {
        if (!fill()) {
          return false;
        }
        continue;
      }
      if (cr == nullptr && begin_ == end_) {
        return false;
      }
      const std::size_t stop = cr != nullptr ? static_cast<std::size_t>(cr - input_.data()) : end_;
      line.assign(input_.data() + begin_, stop - begin_);
      begin_ = stop == end_ ? end_ : stop + 1;
      if (begin_ < end_ && input_[begin_] == '\n') {
        ++begin_;
      }
      return true;
    }
  }
  bool failed() const noexcept { return failed_; }

 private:
  // Moves what is left to the front and reads after it, growing the buffer
  // when a line fills it.
  bool fill() {
    std::memmove(input_.data(), input_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    if (end_ == input_.size()) {
      input_.resize(2 * input_.size());
    }
    const ssize_t count = ::read(descriptor_, input_.data() + end_, input_.size() - end_);
    failed_ = count < 0;
    atEnd_ = count == 0;
    end_ += static_cast<std::size_t>(count > 0 ? count : 0);
    return !failed_;
  }

  int descriptor_;
  std::vector<char> input_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
};

// Lines written with CR LF through 64 KiB blocks (a longer line through a
// block of its size).
class LineWriter {
 public:
  explicit LineWriter(int descriptor) : descriptor_(descriptor), output_(kBlock) {}

  bool put(std::string_view line) {
    if (pending_ + line.size() + 2 > output_.size()) {
      if (!flush()) {
        return false;
      }
      if (line.size() + 2 > output_.size()) {
        output_.resize(line.size() + 2);
      }
    }
    std::memcpy(output_.data() + pending_, line.data(), line.size());
    pending_ += line.size();
    output_[pending_++] = '\r';
    output_[pending_++] = '\n';
    return true;
  }
  bool flush() {
    const bool written = writeAll(descriptor_, output_.data(), pending_);
    pending_ = 0;
    return written;
  }

 private:
  int descriptor_;
  std::vector<char> output_;
  std::size_t pending_ = 0;
};

int copyLines(const char* from, const char* to) {
  const int in = ::open(from, O_RDONLY);
  if (in < 0) {
    return fail(std::string("cannot open ") + from);
  }
  const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    ::close(in);
    return fail(std::string("cannot create ") + to);
  }
  LineReader reader(in);
  LineWriter writer(out);
  std::string line;
  bool ok = true;
  while (ok && reader.next(line)) {
    ok = writer.put(line);
  }
  ok = ok && !reader.failed() && writer.flush();
  ::close(in);
  if (::close(out) != 0 || !ok) {
    return fail(std::string("cannot copy ") + from);
  }
  return 0;
}

// One command of `interleave`: its words, and the files its standard input
// and output come from and go to.
struct Command {
  std::vector<char*> words;
  const char* input = "/dev/null";
  const char* output = "/dev/null";
};

double now() noexcept {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Starts the command and waits for it; the wall time of the whole process,
// start to end, in seconds, or a negative value when it did not succeed.
double timeRun(Command& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, command.input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, command.output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const double start = now();
  pid_t child = 0;
  const int failed = posix_spawnp(&child, command.words[0], &actions, nullptr, command.words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (failed != 0 || waitpid(child, &status, 0) != child) {
    return -1;
  }
  const double end = now();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? end - start : -1;
}

// The commands of `interleave`'s words: each begins with "--", then its
// optional <IN and >OUT, then its words; empty when the words are not so.
std::vector<Command> parseCommands(std::span<char*> words) {
  std::vector<Command> commands;
  for (char* word : words) {
    const std::string_view text = word;
    if (text == "--") {
      commands.emplace_back();
    } else if (commands.empty()) {
      return {};
    } else if (text.starts_with('<') && commands.back().words.empty()) {
      commands.back().input = word + 1;
    } else if (text.starts_with('>') && commands.back().words.empty()) {
      commands.back().output = word + 1;
    } else {
      commands.back().words.push_back(word);
    }
  }
  for (Command& command : commands) {
    if (command.words.empty()) {
      return {};
    }
    command.words.push_back(nullptr);
  }
  return commands;
}

double median(std::vector<double> series) {
  std::sort(series.begin(), series.end());
  const std::size_t middle = series.size() / 2;
  return series.size() % 2 == 1 ? series[middle] : (series[middle - 1] + series[middle]) / 2;
}

// Runs the commands one after the other, RUNS rounds, the order reversed
// every other round so that neither always runs first; after one round
// that is not counted, prints each command's median time in seconds.
int interleave(unsigned long runs, std::span<char*> words) {
  std::vector<Command> commands = parseCommands(words);
  if (runs == 0 || commands.empty()) {
    return fail("usage: bench_data interleave RUNS -- [<IN] [>OUT] COMMAND ARGS... [-- ...]");
  }
  std::vector<std::vector<double>> times(commands.size());
  for (unsigned long round = 0; round <= runs; ++round) {
    for (std::size_t turn = 0; turn < commands.size(); ++turn) {
      const std::size_t which = round % 2 == 0 ? turn : commands.size() - 1 - turn;
      const double time = timeRun(commands[which]);
      if (time < 0) {
        return fail(std::string(commands[which].words[0]) + " failed");
      }
      if (round > 0) {
        times[which].push_back(time);
      }
    }
  }
  for (std::vector<double>& series : times) {
    std::printf("%.9f\n", median(std::move(series)));
  }
  return std::fflush(stdout) == 0 ? 0 : fail("cannot write the times");
}

// ---- prepare ----------------------------------------------------------------

// A whole file's bytes, or nothing when it cannot be read. They are read
// into a block of the file's size, as a run's channels read into blocks
// taken once: a string grown as it goes would give back blocks of memory
// that the allocator then keeps, which a run does not do.
std::optional<std::string> readFile(const char* name) {
  const int descriptor = ::open(name, O_RDONLY);
  if (descriptor < 0) {
    return std::nullopt;
  }
  struct stat status {};
  std::optional<std::string> bytes;
  if (::fstat(descriptor, &status) == 0 && status.st_size >= 0) {
    bytes.emplace(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes->size()) {
      const ssize_t count = ::read(descriptor, bytes->data() + got, bytes->size() - got);
      if (count <= 0) break;
      got += static_cast<std::size_t>(count);
    }
    if (got != bytes->size()) bytes.reset();
  }
  ::close(descriptor);
  return bytes;
}

// The spans of the lines of `text` (ended by CR LF, CR or LF) after its
// five header lines, at most `most` of them.
std::vector<std::string_view> bodyLinesOf(std::string_view text, std::size_t most) {
  std::vector<std::string_view> lines;
  std::size_t header = 5;
  std::size_t at = 0;
  while (at < text.size() && lines.size() < most) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (header > 0) {
      --header;
    } else {
      lines.push_back(text.substr(at, end - at));
    }
    at = end + (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

long minorFaults() noexcept {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// What one preparation took: nanoseconds and minor page faults, for the
// build alone and for the build and the first lines.
struct Preparation {
  double buildNs = 0;
  double totalNs = 0;
  long buildFaults = 0;
  long totalFaults = 0;
};

// Builds a translator and translates `lines` with it as the conversion
// pass does: the lines' text expected at once, then the lines put into the
// room of the output's buffer.
Preparation prepareOnce(const wordswap::CommandTable& table, std::span<const std::string_view> lines,
                        std::span<char> room) {
  const std::string_view text =
      lines.empty() ? std::string_view()
                    : std::string_view(lines.front().data(), lines.back().data() + lines.back().size() - lines.front().data());
  Preparation made;
  const long faults = minorFaults();
  const double start = now();
  wordswap::LineTranslator translator(table);
  const double built = now();
  const long builtFaults = minorFaults();
  while (!lines.empty()) {
    const wordswap::LineTranslator::Block block = translator.translateLines(text, lines, "\r\n");
    lines = lines.subspan(block.lines);
    if (!block.text.empty()) room[0] = block.text[0];
  }
  const double end = now();
  made.buildNs = (built - start) * 1e9;
  made.totalNs = (end - start) * 1e9;
  made.buildFaults = builtFaults - faults;
  made.totalFaults = minorFaults() - faults;
  return made;
}

// In the fresh process: the table and the program read first, then the
// first preparation and a warm one, printed as one line of numbers.
int prepareInThisProcess(const char* tableFile, const char* programFile, unsigned long lineCount) {
  const std::optional<std::string> tableBytes = readFile(tableFile);
  const std::optional<std::string> program = readFile(programFile);
  if (!tableBytes || !program) {
    return fail(std::string("cannot read ") + (tableBytes ? programFile : tableFile));
  }
  const wordswap::DecodedTable decoded = wordswap::decodeTable(*tableBytes);
  if (!decoded.faults.empty()) {
    return fail(std::string(tableFile) + " is not a table file");
  }
  const std::vector<std::string_view> lines = bodyLinesOf(*program, lineCount);
  std::vector<char> room(kBlock);  // as the output channel's buffer, written before it is read
  // The clock and the fault count read once before they are timed, so that
  // their own first calls (the clock's page, the binding of the calls) are
  // not counted as the translator's.
  (void)now();
  (void)minorFaults();
  const Preparation first = prepareOnce(decoded.table, lines, room);
  // Warm: once the memory of a few preparations has been given back and
  // taken again, the allocator keeping it as it would in a long process
  // (left to itself, it may hand the top of its heap back to the system
  // after one preparation and fault it in again for the next).
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 24);
#endif
  Preparation warm;
  for (int again = 0; again < 8; ++again) warm = prepareOnce(decoded.table, lines, room);
  std::printf("%.0f %.0f %ld %ld %.0f %.0f\n", first.buildNs, first.totalNs, first.buildFaults, first.totalFaults,
              warm.buildNs, warm.totalNs);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

// Runs `prepare-once` in RUNS fresh processes of this program and prints
// the medians, one per line: the first build and the first build with the
// first lines in microseconds, their minor page faults, and the same two
// times for a later build in the same process (warm) in microseconds.
int prepare(unsigned long runs, char* tableFile, char* programFile, char* lineCount) {
  char self[] = "/proc/self/exe";
  char once[] = "prepare-once";
  char* words[] = {self, once, tableFile, programFile, lineCount, nullptr};
  std::vector<std::vector<double>> series(6);
  for (unsigned long run = 0; run < runs; ++run) {
    int out[2];
    if (::pipe(out) != 0) {
      return fail("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int failed = posix_spawn(&child, self, &actions, nullptr, words, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string reply;
    char block[256];
    for (ssize_t count = 0; (count = ::read(out[0], block, sizeof block)) > 0;) {
      reply.append(block, static_cast<std::size_t>(count));
    }
    ::close(out[0]);
    int status = 0;
    if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return fail("a preparation failed");
    }
    double values[6];
    if (std::sscanf(reply.c_str(), "%lf %lf %lf %lf %lf %lf", &values[0], &values[1], &values[2], &values[3],
                    &values[4], &values[5]) != 6) {
      return fail("a preparation printed no times");
    }
    for (std::size_t k = 0; k < 6; ++k) series[k].push_back(values[k]);
  }
  std::printf("%.1f\n%.1f\n%.0f\n%.0f\n%.1f\n%.1f\n", median(series[0]) / 1000, median(series[1]) / 1000,
              median(series[2]), median(series[3]), median(series[4]) / 1000, median(series[5]) / 1000);
  return std::fflush(stdout) == 0 ? 0 : fail("cannot write the times");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  unsigned long lines = 0;
  unsigned long width = 0;
  if (command == "program" && argc == 4 && parseCount(argv[2], lines)) {
    return writeProgram(kTemplates, lines, argv[3]);
  }
  if (command == "compound" && argc == 4 && parseCount(argv[2], lines)) {
    return writeProgram(kCompoundTemplates, lines, argv[3]);
  }
  if (command == "packed" && argc == 5 && parseCount(argv[2], lines) && parseCount(argv[3], width)) {
    return writePacked(lines, width, argv[4]);
  }
  if (command == "sed" && argc == 2) {
    return writeSedScript();
  }
  if (command == "longer" && argc == 2) {
    return writeLongerTable();
  }
  if (command == "copy" && argc == 4) {
    return copyLines(argv[2], argv[3]);
  }
  if (command == "interleave" && argc >= 5 && parseCount(argv[2], lines)) {
    return interleave(lines, std::span<char*>(argv + 3, static_cast<std::size_t>(argc - 3)));
  }
  char defaultLines[] = "64";
  if (command == "prepare" && (argc == 5 || argc == 6) && parseCount(argv[2], lines) && lines > 0 &&
      (argc == 5 || parseCount(argv[5], width))) {
    return prepare(lines, argv[3], argv[4], argc == 6 ? argv[5] : defaultLines);
  }
  if (command == "prepare-once" && argc == 5 && parseCount(argv[4], lines)) {
    return prepareInThisProcess(argv[2], argv[3], lines);
  }
  return fail(
      "usage: bench_data program LINES FILE | compound LINES FILE | packed LINES WIDTH FILE | sed < DUMP > SCRIPT"
      " | longer < DUMP > TEXT | copy FILE OUT | interleave RUNS -- [<IN] [>OUT] COMMAND ARGS... [-- ...]"
      " | prepare RUNS TABLE PROGRAM [LINES]");
}
