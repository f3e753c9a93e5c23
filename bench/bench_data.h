// bench_data's subcommands, each defined in the file of its job, and the two helpers they share.
#pragma once

#include <span>
#include <string>

#include "conversion/word_rule.h"

namespace bench {

// Prints "bench_data: MESSAGE" on standard error; the exit status of a
// failed subcommand (2).
int fail(const std::string& message);

// A whole decimal count: true when `text` is one, its value in `value`.
bool parseCount(const char* text, unsigned long& value);

// generators.cpp: the programs and tables.

// A TI-89 program of the five header lines and `lines` typical body lines.
int writeProgram(unsigned long lines, const char* name);
// The header, then `lines` body lines of two to four command words each.
int writeCompoundProgram(unsigned long lines, const char* name);
// The header, then `lines` body lines of `width` characters, ":Disp " over
// and over.
int writePacked(unsigned long lines, unsigned long width, const char* name);
// `count` programs of typical lines, of 2 to 20 KB (150 to 1,570 body
// lines, spread evenly by a fixed step), as FOLDER/P0001.TXT and on; the
// folder is made when missing.
int writePrograms(unsigned long count, const char* folder);
// The sed script of the table dump on standard input, on standard output.
int writeSedScript();
// The table dump on standard input with every foreign word longer than its
// English word, as table text on standard output.
int writeLongerTable();

// baselines.cpp: what a converter costs before it translates anything.

// Copies the file `from` to `to` line by line, each line ended with CR LF.
int copyLines(const char* from, const char* to);

// timers.cpp: timing commands and the translator's preparation.

// Times the commands of `words` in turn, `runs` rounds, and prints their
// medians.
int interleave(unsigned long runs, std::span<char*> words);
// Times the first preparation of the translator of `rule` in `runs` fresh
// processes of this program (`prepare-once`) and prints the medians.
int prepare(unsigned long runs, char* tableFile, char* programFile, char* lineCount, wordswap::WordRule rule);
// `prepare-once`, in the fresh process: one first preparation and a warm
// one, printed as one line of numbers.
int prepareInThisProcess(const char* tableFile, const char* programFile, unsigned long lineCount,
                         wordswap::WordRule rule);

}  // namespace bench
