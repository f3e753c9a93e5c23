// The command line of a run for scripts: when its options ask for that mode, and what they say.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wordswap {

// wordswap [-l LANGUAGE] [-t TABLE] [-o OUTPUT | -d FOLDER] [-v] [-w] FILE...,
// read by the C library's getopt_long: options before or after the files
// (also with POSIXLY_CORRECT set), a short option's value attached (-lfr)
// or as the next argument, a long option's after "=" or as the next
// argument, long names written out or cut short where no other name begins
// so (--lang, --verb), "--" ending the options, "-" standing for standard
// input.
struct ScriptOptions {
  std::string languageCode;  // as the menu gives it: PORT, FRENCH, ...; empty without -l
  std::string table;         // -t, the table file's path as given; empty without it
  std::optional<std::string> output;     // -o; "-" for standard output
  std::optional<std::string> directory;  // -d
  bool verbose = false;
  bool wholeWords = false;  // -w: whole command words only (word_rule.h)
  std::vector<std::string> files;  // "-" for standard input

  // Where the converted program of files[k] goes: FOLDER/<its own name>
  // with -d, OUTPUT with -o, standard output ("-") for standard input
  // alone, else temp.txt in the current folder.
  std::string outputFor(std::size_t k) const;
};

// What a script's command line asks for.
enum class ScriptRequest { Convert, Help, Version };
struct ScriptCommand {
  ScriptRequest request = ScriptRequest::Convert;
  ScriptOptions options;
};

// Whether the arguments, as given, are options: one of them begins with
// "-" and is longer than "-". Any other command line is the dialogue's,
// whatever it holds ("-" alone is a file name there).
bool asksForOptions(std::span<const std::string_view> arguments);

// Reads a command line of options; raises UsageError (script_messages.h).
ScriptCommand parseScriptCommandLine(std::span<const std::string_view> arguments);

// The text of --help.
std::string_view scriptHelpText();

}  // namespace wordswap
