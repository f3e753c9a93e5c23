// wordswap-table: dumps, builds, checks and reverses language table files for the people who keep them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/version.h"
#include "runtime/failures/ending_signals.h"
#include "tool_commands.h"
#include "tool_files.h"

namespace {

using namespace wordswap;
using namespace wordswap::tool;

// Printed alone after a usage error and in front of kDetails for help, which is why kDetails
// begins with an empty line.
constexpr std::string_view kSynopsis =
    "Usage: wordswap-table dump FILE\n"
    "       wordswap-table build TEXT FILE\n"
    "       wordswap-table check [-w] FILE\n"
    "       wordswap-table reverse [-w] TABLE OUT\n";

// Repeats rules that are kept elsewhere, such as the 273 entries, the .txt ending and the exit
// statuses of tool_files.h, so a change there needs one here. Backslashes are escaped once more
// for C++: four in the literal print as two.
constexpr std::string_view kDetails =
    "\n"
    "  dump     prints the 273 entries of a table file as text: one line\n"
    "           each, the English word, a tab, the foreign word\n"
    "  build    writes a table file from such a text; the file is replaced\n"
    "           only once the whole table is written, and never the text\n"
    "           itself; what check would find in it is shown on standard\n"
    "           error\n"
    "  check    lists what would make the converter refuse the table, and\n"
    "           the entries that would damage converted programs; a FILE\n"
    "           whose name ends in .txt is read as a text, and its lines are\n"
    "           named\n"
    "  reverse  writes OUT, a table file that turns the language of TABLE\n"
    "           (a table file, or a text) back into English: each entry's\n"
    "           words swapped, ordered so that a word found inside another\n"
    "           comes after it; what no order makes safe is shown on\n"
    "           standard error, and OUT is written all the same; OUT is\n"
    "           never TABLE itself\n"
    "\n"
    "  -w, --whole-words\n"
    "           for check and reverse: the table as a conversion of whole\n"
    "           words uses it, which replaces only whole command words\n"
    "           outside strings and comments and in any letter case; check\n"
    "           lists the English words that never match, the foreign words\n"
    "           that change how a line reads, English words equal in any\n"
    "           case with different translations, and foreign words shared\n"
    "           by two entries, instead of the order of the entries; reverse\n"
    "           keeps the table's order\n"
    "\n"
    "A FILE, TEXT or TABLE of - is standard input, and an OUT of - (or\n"
    "/dev/stdout) standard output. An OUT that is a symbolic link is\n"
    "followed: a regular file at its end is replaced with its permissions\n"
    "kept, and a terminal, a FIFO or a device is written where it is; a\n"
    "link is never replaced, nor a read-only file.\n"
    "\n"
    "The text has 273 entry lines; lines beginning with # are comments, and\n"
    "empty lines and a UTF-8 byte order mark at the start are skipped. In a\n"
    "word, a backslash is written \\\\, a tab \\t, a line feed \\n, a\n"
    "carriage return \\r, and any other byte below 32, 127 or above 127\n"
    "\\xHH; every other byte stands for itself.\n"
    "\n"
    "--version prints the version.\n"
    "\n"
    "Exit status: 0 all is well, 1 check or reverse found a problem, 2 bad\n"
    "usage, or a file that cannot be read, understood or written.\n";

// Returns the exit status, so that main can complain and end in one statement.
int usageError(std::string_view message) {
  complain(message);
  std::fwrite(kSynopsis.data(), 1, kSynopsis.size(), stderr);
  std::fputs("Run \"wordswap-table --help\" for more.\n", stderr);
  return kFailed;
}

// The files and the rule that follow the command args[0]: check and
// reverse take -w (--whole-words) among their files. Any other argument
// that begins with "-" and is longer than "-" is an option unknown, up to a
// "--", after which every argument is a file. The first unknown option, or
// "".
std::string readArguments(const std::vector<std::string>& args, WordRule& rule, std::vector<std::string>& files) {
  // Reads args[0] unchecked, so the caller must pass at least the command. For dump and build, -w
  // falls through to the unknown options.
  const bool takesWholeWords = args[0] == "check" || args[0] == "reverse";
  bool optionsEnded = false;
  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // The order of the tests matters: after "--" even "-w" is a file, and "-" alone, being one
    // byte long, is a file at any place.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (takesWholeWords && (arg == "-w" || arg == "--whole-words")) {
      // The option may stand anywhere and be repeated: "reverse a.txt -w b" leaves the files a.txt
      // and b.
      rule = WordRule::WholeWords;
    } else {
      // Stops at once, so `files` may be incomplete and must not be used after a result that is
      // not empty.
      return arg;
    }
  }
  // Cannot be mistaken for an option, since an argument returned above has at least two bytes.
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program's name. With argc 0 the minimum keeps the start from passing the end, and
  // the list is empty, as it is with argc 1.
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (args.empty()) {
    return usageError("no command given");
  }
  const std::string& command = args[0];
  // Version and help look at the first argument alone; whatever follows it is ignored.
  if (command == "--version") {
    const std::string version = versionLine("wordswap-table");
    std::fwrite(version.data(), 1, version.size(), stdout);
    // Flushed here so that output that cannot be written gives status 2 and not success.
    return std::fflush(stdout) == 0 ? kAllWell : kFailed;
  }
  if (command == "--help" || command == "-h" || command == "help") {
    std::fwrite(kSynopsis.data(), 1, kSynopsis.size(), stdout);
    std::fwrite(kDetails.data(), 1, kDetails.size(), stdout);
    return std::fflush(stdout) == 0 ? kAllWell : kFailed;
  }
  // An interrupt ends the tool as the other ending signals do, removing a
  // new table not yet in place.
  alsoEndOnInterrupt();
  // Tested before the options, so that "chek -w t" is told of the unknown command and not of an
  // unknown option.
  if (command != "dump" && command != "build" && command != "check" && command != "reverse") {
    return usageError("unknown command \"" + command + "\"");
  }
  // Stays as it is for dump and build, because readArguments accepts -w only for check and
  // reverse.
  WordRule rule = WordRule::Table;
  std::vector<std::string> files;
  if (const std::string unknown = readArguments(args, rule, files); !unknown.empty()) {
    std::string message = command;
    message += ": unknown option \"";
    message += unknown;
    message += '"';
    return usageError(message);
  }
  // Counted once the options are taken out: "check -w t" has one operand, and so has "check --
  // -w", whose file is named -w.
  const std::size_t operands = files.size();
  if (command == "dump" && operands == 1) {
    return dump(files[0]);
  }
  if (command == "build" && operands == 2) {
    return build(files[0], files[1]);
  }
  if (command == "check" && operands == 1) {
    return check(files[0], rule);
  }
  if (command == "reverse" && operands == 2) {
    return reverse(files[0], files[1], rule);
  }
  // Reached only by a known command with the wrong number of files, such as "build t.txt"; no file
  // has been opened by then.
  return usageError(command + ": wrong number of arguments");
}
