// bench_data: runs the subcommand its command line names, each from the file of its job, or prints their usage.
//
//   bench_data program LINES FILE     a TI-89 program: the five header lines,
//                                     then LINES typical body lines
//   bench_data compound LINES FILE    the header, then LINES body lines of
//                                     two to four command words each
//   bench_data packed LINES WIDTH FILE  the header, then LINES body lines of
//                                     WIDTH characters, ":Disp " over and over
//   bench_data programs COUNT FOLDER  COUNT programs of typical lines, of 2
//                                     to 20 KB, FOLDER/P0001.TXT and on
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
//   bench_data prepare RUNS TABLE PROGRAM [LINES] [-w]
//                                     times the line translator's preparation
//                                     for the table file TABLE as a run meets
//                                     it, first in a fresh process: in RUNS
//                                     fresh processes, each building one
//                                     translator and translating the first
//                                     LINES (64) body lines of PROGRAM, then
//                                     doing both again, warm; prints medians
//                                     (see timers.cpp); with -w, the
//                                     translator of whole words
//
// generators.cpp makes the programs and tables (program, compound, packed,
// programs, sed, longer), baselines.cpp the line-by-line copy (copy), timers.cpp times
// commands and the translator's preparation (interleave, prepare, and
// prepare-once, which prepare runs in each fresh process).
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "bench_data.h"

namespace bench {

int fail(const std::string& message) {
  std::cerr << "bench_data: " << message << '\n';
  return 2;
}

bool parseCount(const char* text, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace bench

int main(int argc, char** argv) {
  using bench::fail;
  using bench::parseCount;
  const std::string_view command = argc > 1 ? argv[1] : "";
  unsigned long lines = 0;
  unsigned long width = 0;
  if (command == "program" && argc == 4 && parseCount(argv[2], lines)) {
    return bench::writeProgram(lines, argv[3]);
  }
  if (command == "compound" && argc == 4 && parseCount(argv[2], lines)) {
    return bench::writeCompoundProgram(lines, argv[3]);
  }
  if (command == "packed" && argc == 5 && parseCount(argv[2], lines) && parseCount(argv[3], width)) {
    return bench::writePacked(lines, width, argv[4]);
  }
  if (command == "programs" && argc == 4 && parseCount(argv[2], lines)) {
    return bench::writePrograms(lines, argv[3]);
  }
  if (command == "sed" && argc == 2) {
    return bench::writeSedScript();
  }
  if (command == "longer" && argc == 2) {
    return bench::writeLongerTable();
  }
  if (command == "copy" && argc == 4) {
    return bench::copyLines(argv[2], argv[3]);
  }
  if (command == "interleave" && argc >= 5 && parseCount(argv[2], lines)) {
    return bench::interleave(lines, std::span<char*>(argv + 3, static_cast<std::size_t>(argc - 3)));
  }
  // prepare and prepare-once take -w last, for the translator of whole words.
  const bool wholeWords = argc > 2 && std::string_view(argv[argc - 1]) == "-w";
  const wordswap::WordRule rule = wholeWords ? wordswap::WordRule::WholeWords : wordswap::WordRule::Table;
  const int operands = argc - (wholeWords ? 1 : 0);
  char defaultLines[] = "64";
  if (command == "prepare" && (operands == 5 || operands == 6) && parseCount(argv[2], lines) && lines > 0 &&
      (operands == 5 || parseCount(argv[5], width))) {
    return bench::prepare(lines, argv[3], argv[4], operands == 6 ? argv[5] : defaultLines, rule);
  }
  if (command == "prepare-once" && operands == 5 && parseCount(argv[4], lines)) {
    return bench::prepareInThisProcess(argv[2], argv[3], lines, rule);
  }
  return fail(
      "usage: bench_data program LINES FILE | compound LINES FILE | packed LINES WIDTH FILE"
      " | programs COUNT FOLDER | sed < DUMP > SCRIPT"
      " | longer < DUMP > TEXT | copy FILE OUT | interleave RUNS -- [<IN] [>OUT] COMMAND ARGS... [-- ...]"
      " | prepare RUNS TABLE PROGRAM [LINES] [-w]");
}
