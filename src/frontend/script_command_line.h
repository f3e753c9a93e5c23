// The command line of a run for scripts: when its options ask for that mode, and what they say.
#pragma once

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wordswap {

// wordswap [-l LANGUAGE] [-t TABLE] [-o OUTPUT | -d FOLDER] [-v] FILE...,
// read as getopt_long reads it: options before or after the files, a short
// option's value attached (-lfr) or as the next argument, a long option's
// after "=" or as the next argument, long names written out, "--" ending
// the options, "-" standing for standard input.
struct ScriptOptions {
  std::string languageCode;  // as the menu gives it: PORT, FRENCH, ...; empty without -l
  std::string table;         // -t, the table file's path as given; empty without it
  std::optional<std::string> output;     // -o; "-" for standard output
  std::optional<std::string> directory;  // -d
  bool verbose = false;
  std::vector<std::string> files;  // "-" for standard input

  // Where the converted program of files[k] goes: FOLDER/<its own name>
  // with -d, OUTPUT with -o, else temp.txt in the current folder.
  std::string outputFor(std::size_t k) const;
};

// What a script's command line asks for.
enum class ScriptRequest { Convert, Help, Version };
struct ScriptCommand {
  ScriptRequest request = ScriptRequest::Convert;
  ScriptOptions options;
};

// A command line that does not fit the usage: what is wrong with it. The
// run ends with it on standard error, the usage line after it, exit 2.
class UsageError : public std::exception {
 public:
  explicit UsageError(std::string problem) : problem_(std::move(problem)) {}
  const char* what() const noexcept override { return problem_.c_str(); }

 private:
  std::string problem_;
};

inline constexpr int kBadUsageStatus = 2;

// Whether one of the arguments, as given, is an option of the mode for
// scripts: -l, -t, -o, -d or -v (alone, with a value attached, or with
// other short options after it), or --language, --table, --output,
// --directory or --verbose (alone or with "=" and a value). Any other
// command line is the dialogue's, whatever it holds.
bool asksForScriptMode(std::span<const std::string_view> arguments);

// Whether the arguments are exactly "--help" or "-h", which show the usage
// in either mode.
bool asksForUsage(std::span<const std::string_view> arguments);

// Reads a script's command line; raises UsageError.
ScriptCommand parseScriptCommandLine(std::span<const std::string_view> arguments);

// The usage line, the text of --help, and the line a usage error ends with.
std::string_view scriptUsageLine();
std::string_view scriptHelpText();
std::string usageErrorText(const UsageError& error);

}  // namespace wordswap
