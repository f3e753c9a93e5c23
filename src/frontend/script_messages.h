// The texts a run for scripts writes on standard error, in one table; the usage error that carries one; the forms of the names in them.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace wordswap {

class RunError;

// Every line a run for scripts writes on standard error, after "wordswap: ".
// Each text is in the table of script_messages.cpp, with a {} for each of
// its values, filled in order.
enum class Message : std::uint8_t {
  // The command line does not fit the usage (exit status 2).
  UnknownOption,          // the option as written
  AmbiguousOption,        // the option as written, the options it may be
  TakesNoValue,           // the option
  NeedsValue,             // the option
  UnknownLanguage,        // the value
  NoLanguage,
  NoProgramFile,
  OutputWithFolder,
  SeveralFilesNeedFolder,
  StandardInputInFolder,
  NamesNoFile,            // the path
  SameOutputInFolder,     // the first path, the second, their output
  TryHelp,                // the line after each of the above
  // A failure (exit status 1), "NAME: what".
  FileFailed,             // the file, the system's words
  PartOfConversionOnly,   // the file, the system's words, the output (a descriptor)
  TableNotFound,          // the table's file name, the folders looked in
  CannotOpenTable,        // the table, the system's words
  DamagedTable,           // the table, why
  ShortProgram,           // the file, how many lines it has ("1 line", "3 lines")
  OutputIsDanglingLink,   // the output, where its link leads
  OutputIsProgramFile,    // the output, the program file ("on standard input" for -)
  OutputIsTable,          // the output
  OutOfMemory,
  // The lines of -v.
  TableInUse,             // the table
  Converted,              // the file, where it went
};

// The line of `message` with its values, without "wordswap: " and the line end.
std::string messageText(Message message, std::initializer_list<std::string_view> values = {});

// The whole line on standard error: "wordswap: ", the text, the line end.
std::string messageLine(Message message, std::initializer_list<std::string_view> values = {});

// A command line that does not fit the usage: the one error type of the
// command line, with its exit status. The run ends with its line on
// standard error, then "Try 'wordswap --help'.", before it reads anything.
class UsageError : public std::exception {
 public:
  UsageError(Message message, std::initializer_list<std::string_view> values)
      : text_(messageText(message, values)) {}
  const char* what() const noexcept override { return text_.c_str(); }
  static constexpr int kExitStatus = 2;

 private:
  std::string text_;
};

// The two lines a usage error ends the run with.
std::string usageErrorText(const UsageError& error);

// The names standard input and standard output go by in the lines, where
// the command line writes "-".
inline constexpr std::string_view kStandardInputName = "standard input";
inline constexpr std::string_view kStandardOutputName = "standard output";

// A file name as the lines show it: as it is, unless it is empty or holds a
// control byte (0-31, 127); then quoted as a POSIX shell reads it back:
// '' for the empty name, $'...' with C escapes (\t, \n, \r, \\, \', and
// \ooo for any other control byte) for the others.
std::string shownName(std::string_view name);

// A file read and a file written as the lines name them: "-" as standard
// input and standard output, any other name as shownName shows it.
std::string shownInput(std::string_view name);
std::string shownOutput(std::string_view name);

// A value, always quoted: 'as it is' ('\'' for a quote inside), or $'...'
// as shownName quotes one with a control byte.
std::string quoted(std::string_view text);

// What went wrong, in the system's words (strerror): of the host call that
// failed, or for a failure that no host call met, of the errno that stands
// for it (an empty name is ENOENT, as open(2) finds it).
std::string systemWords(const RunError& error);

}  // namespace wordswap
