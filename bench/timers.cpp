// bench_data's timers: commands timed as whole processes, and the translator's first preparation in fresh processes.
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

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_data.h"
#include "conversion/line_translator.h"
#include "conversion/whole_word_translator.h"
#include "runtime/files/host_file.h"
#include "tables/table_file.h"

namespace bench {
namespace {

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

}  // namespace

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

namespace {

// A whole file's bytes, or nothing when it cannot be read. They are read
// into a block of the file's size, as a run's files read into blocks
// taken once: a string grown as it goes would give back blocks of memory
// that the allocator then keeps, which a run does not do.
std::optional<std::string> readFile(const std::string& name) {
  int error = 0;
  const wordswap::HostFile file = wordswap::openHostFile(name, O_RDONLY, error);
  struct stat status {};
  if (!file.isOpen() || ::fstat(file.descriptor(), &status) != 0 || status.st_size < 0) {
    return std::nullopt;
  }
  std::optional<std::string> bytes(std::in_place, static_cast<std::size_t>(status.st_size), '\0');
  const ssize_t got = wordswap::readAt(file.descriptor(), bytes->data(), bytes->size(), 0);
  if (got < 0 || static_cast<std::size_t>(got) != bytes->size()) bytes.reset();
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

// Builds a translator of type `Translator` (LineTranslator or
// WholeWordTranslator) and translates `lines` with it as the conversion
// pass does: the lines' text expected at once, then the lines put into the
// room of the output's buffer.
template <typename Translator>
Preparation prepareOnce(const wordswap::CommandTable& table, std::span<const std::string_view> lines,
                        std::span<char> room) {
  Preparation made;
  const long faults = minorFaults();
  const double start = now();
  Translator translator(table);
  const double built = now();
  const long builtFaults = minorFaults();
  while (!lines.empty()) {
    const wordswap::TranslatedLines block = translator.translateLines(lines, "\r\n");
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

}  // namespace

// In the fresh process: the table and the program read first, then the
// first preparation and a warm one, printed as one line of numbers.
int prepareInThisProcess(const char* tableFile, const char* programFile, unsigned long lineCount,
                         wordswap::WordRule rule) {
  const auto prepareFor = rule == wordswap::WordRule::WholeWords ? prepareOnce<wordswap::WholeWordTranslator>
                                                                 : prepareOnce<wordswap::LineTranslator>;
  // The names as strings, kept to the end: a long name takes a block of
  // memory, and one given back before the timing would leave the allocator
  // a free block that a run does not have.
  const std::string tableName = tableFile;
  const std::string programName = programFile;
  const std::optional<std::string> tableBytes = readFile(tableName);
  const std::optional<std::string> program = readFile(programName);
  if (!tableBytes || !program) {
    return fail(std::string("cannot read ") + (tableBytes ? programFile : tableFile));
  }
  const wordswap::DecodedTable decoded = wordswap::decodeTable(*tableBytes);
  if (!decoded.faults.empty()) {
    return fail(std::string(tableFile) + " is not a table file");
  }
  const std::vector<std::string_view> lines = bodyLinesOf(*program, lineCount);
  std::vector<char> room(wordswap::kBlockSize);  // as the line writer's buffer, written before it is read
  // The clock and the fault count read once before they are timed, so that
  // their own first calls (the clock's page, the binding of the calls) are
  // not counted as the translator's.
  (void)now();
  (void)minorFaults();
  const Preparation first = prepareFor(decoded.table, lines, room);
  // Warm: once the memory of a few preparations has been given back and
  // taken again, the allocator keeping it as it would in a long process
  // (left to itself, it may hand the top of its heap back to the system
  // after one preparation and fault it in again for the next).
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 24);
#endif
  Preparation warm;
  for (int again = 0; again < 8; ++again) warm = prepareFor(decoded.table, lines, room);
  std::printf("%.0f %.0f %ld %ld %.0f %.0f\n", first.buildNs, first.totalNs, first.buildFaults, first.totalFaults,
              warm.buildNs, warm.totalNs);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

// Runs `prepare-once` in RUNS fresh processes of this program and prints
// the medians, one per line: the first build and the first build with the
// first lines in microseconds, their minor page faults, and the same two
// times for a later build in the same process (warm) in microseconds.
int prepare(unsigned long runs, char* tableFile, char* programFile, char* lineCount, wordswap::WordRule rule) {
  char self[] = "/proc/self/exe";
  char once[] = "prepare-once";
  char wholeWords[] = "-w";
  char* words[] = {self, once, tableFile, programFile, lineCount, nullptr, nullptr};
  if (rule == wordswap::WordRule::WholeWords) words[5] = wholeWords;
  std::vector<std::vector<double>> series(6);
  for (unsigned long run = 0; run < runs; ++run) {
    int out[2];
    if (::pipe(out) != 0) {
      return fail("cannot make a pipe");
    }
    wordswap::HostFile reading(out[0]);
    wordswap::HostFile writing(out[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int failed = posix_spawn(&child, self, &actions, nullptr, words, environ);
    posix_spawn_file_actions_destroy(&actions);
    writing.close();
    std::string reply;
    char block[256];
    for (ssize_t count = 0; (count = wordswap::readSome(reading.descriptor(), block, sizeof block)) > 0;) {
      reply.append(block, static_cast<std::size_t>(count));
    }
    reading.close();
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

}  // namespace bench
