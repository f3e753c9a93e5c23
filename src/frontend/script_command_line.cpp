// The command line of a run for scripts, and its texts.
#include "frontend/script_command_line.h"

#include <algorithm>
#include <array>
#include <set>

#include "frontend/conversion_pass.h"
#include "frontend/languages.h"
#include "runtime/ascii_case.h"

namespace wordswap {
namespace {

constexpr std::string_view kUsageLine =
    "Usage: wordswap [-l LANGUAGE] [-t TABLE] [-o OUTPUT | -d FOLDER] [-v] FILE...\n";

constexpr std::string_view kHelpText =
    "Usage: wordswap [-l LANGUAGE] [-t TABLE] [-o OUTPUT | -d FOLDER] [-v] FILE...\n"
    "Rewrites the command words of TI-89 text programs in another language.\n"
    "\n"
    "  -l, --language=LANGUAGE  1 to 5, or portuguese, french, italian, german,\n"
    "                           spanish, or pt, fr, it, de, es (any letter case)\n"
    "  -t, --table=TABLE        the table file to use, by path (overrides -l's\n"
    "                           file; the table search is not used)\n"
    "  -o, --output=OUTPUT      the converted program goes there; - is standard\n"
    "                           output; only with one FILE\n"
    "  -d, --directory=FOLDER   each FILE converts to FOLDER/<its own name>\n"
    "                           (FOLDER is created when missing)\n"
    "  -v, --verbose            one line per file on standard error\n"
    "  FILE                     a program file; - is standard input\n"
    "  -h, --help               this text\n"
    "      --version            the version\n"
    "\n"
    "One of -l or -t is needed. With one FILE and neither -o nor -d, the\n"
    "converted program goes to temp.txt in the current folder. A language's\n"
    "table is looked for in the current folder, then in each folder of\n"
    "WORDSWAP_TABLES, $XDG_DATA_HOME/wordswap/tables, wordswap/tables in each\n"
    "folder of $XDG_DATA_DIRS, and the tables installed with wordswap.\n"
    "Exit status: 0 when every file converted, 1 when one failed, 2 for bad\n"
    "usage.\n"
    "\n"
    "Without options, wordswap asks for the program file (unless the command\n"
    "line names it) and for the language, and writes temp.txt; wordswap /?\n"
    "shows its help screen.\n";

// The options that take a value, by their short and their long names.
struct ValueOption {
  char letter;
  std::string_view name;
};
constexpr std::array<ValueOption, 4> kValueOptions{{
    {'l', "language"}, {'t', "table"}, {'o', "output"}, {'d', "directory"}}};
constexpr std::string_view kScriptLetters = "ltodv";

std::string languageCodeOf(std::string_view given) {
  const std::string lower = lowerAscii(given);
  for (std::size_t k = 0; k < kLanguages.size(); ++k) {
    const Language& language = kLanguages[k];
    if (lower == std::to_string(k + 1) || lower == language.name || lower == language.shortName) {
      return std::string(language.code);
    }
  }
  throw UsageError("unknown language '" + std::string(given) + "'");
}

// The last component of a path as given ("" for one that ends in "/").
std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Reads the arguments one by one into `command`.
class ArgumentReader {
 public:
  ArgumentReader(std::span<const std::string_view> arguments, ScriptCommand& command)
      : arguments_(arguments), command_(command) {}

  void readAll() {
    bool optionsEnded = false;
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string_view argument = arguments_[next_++];
      if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
        command_.options.files.emplace_back(argument);
      } else if (argument == "--") {
        optionsEnded = true;
      } else if (argument.starts_with("--")) {
        readLong(argument.substr(2));
      } else {
        readShort(argument.substr(1));
      }
    }
  }

 private:
  void readLong(std::string_view option) {
    const std::size_t equals = option.find('=');
    const std::string_view name = option.substr(0, equals);
    if (name == "verbose" || name == "help" || name == "version") {
      if (equals != std::string_view::npos) throw UsageError("option '--" + std::string(name) + "' takes no value");
      setFlag(name == "verbose" ? 'v' : name == "help" ? 'h' : 'V');
      return;
    }
    for (const ValueOption& known : kValueOptions) {
      if (known.name != name) continue;
      const std::string given = "--" + std::string(name);
      setValue(known.letter, equals != std::string_view::npos ? option.substr(equals + 1) : takeValue(given), given);
      return;
    }
    throw UsageError("unknown option '--" + std::string(name) + "'");
  }

  void readShort(std::string_view letters) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const char letter = letters[k];
      if (letter == 'v' || letter == 'h') {
        setFlag(letter);
        continue;
      }
      if (std::none_of(kValueOptions.begin(), kValueOptions.end(),
                       [letter](const ValueOption& known) { return known.letter == letter; })) {
        throw UsageError("unknown option '-" + std::string(1, letter) + "'");
      }
      const std::string_view attached = letters.substr(k + 1);
      const std::string given = "-" + std::string(1, letter);
      setValue(letter, attached.empty() ? takeValue(given) : attached, given);
      return;
    }
  }

  std::string_view takeValue(const std::string& option) {
    if (next_ == arguments_.size()) throw UsageError("option '" + option + "' needs a value");
    return arguments_[next_++];
  }

  void setFlag(char letter) {
    if (letter == 'v') {
      command_.options.verbose = true;
    } else if (command_.request == ScriptRequest::Convert) {
      command_.request = letter == 'h' ? ScriptRequest::Help : ScriptRequest::Version;
    }
  }

  void setValue(char letter, std::string_view value, const std::string& given) {
    if (value.empty()) throw UsageError("option '" + given + "' needs a value");
    ScriptOptions& options = command_.options;
    switch (letter) {
      case 'l': options.languageCode = languageCodeOf(value); break;
      case 't': options.table = value; break;
      case 'o': options.output = std::string(value); break;
      case 'd': options.directory = std::string(value); break;
      default: break;
    }
  }

  std::span<const std::string_view> arguments_;
  ScriptCommand& command_;
  std::size_t next_ = 0;
};

// The rules between the options and the files.
void checkTogether(const ScriptOptions& options) {
  if (options.languageCode.empty() && options.table.empty()) throw UsageError("give -l LANGUAGE or -t TABLE");
  if (options.files.empty()) throw UsageError("no program file given");
  if (options.output && options.directory) throw UsageError("-o and -d cannot be given together");
  if (options.files.size() > 1 && !options.directory) throw UsageError("several files need -d FOLDER");
  if (!options.directory) return;
  std::set<std::string_view> names;
  for (const std::string& file : options.files) {
    if (file == "-") throw UsageError("standard input (-) cannot be converted with -d");
    const std::string_view name = baseName(file);
    if (name.empty()) throw UsageError("'" + file + "' names no file");
    if (!names.insert(name).second) {
      throw UsageError("two files named " + std::string(name) + " would convert to the same file in " +
                       *options.directory);
    }
  }
}

}  // namespace

std::string ScriptOptions::outputFor(std::size_t k) const {
  if (directory) {
    std::string path = *directory;
    if (!path.ends_with('/')) path += '/';
    return path + std::string(baseName(files[k]));
  }
  return output ? *output : std::string(kOutputFileName);
}

bool asksForScriptMode(std::span<const std::string_view> arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
    if (argument.size() >= 2 && argument[0] == '-' && kScriptLetters.find(argument[1]) != std::string_view::npos) {
      return true;
    }
    if (!argument.starts_with("--")) return false;
    const std::string_view name = argument.substr(2, argument.find('=') - 2);
    const bool takesValue = std::any_of(kValueOptions.begin(), kValueOptions.end(),
                                        [name](const ValueOption& known) { return known.name == name; });
    return takesValue || argument == "--verbose";
  });
}

bool asksForUsage(std::span<const std::string_view> arguments) {
  return arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h");
}

ScriptCommand parseScriptCommandLine(std::span<const std::string_view> arguments) {
  ScriptCommand command;
  ArgumentReader(arguments, command).readAll();
  if (command.request == ScriptRequest::Convert) checkTogether(command.options);
  return command;
}

std::string_view scriptUsageLine() { return kUsageLine; }
std::string_view scriptHelpText() { return kHelpText; }

std::string usageErrorText(const UsageError& error) {
  return "wordswap: " + std::string(error.what()) + "\n" + std::string(kUsageLine);
}

}  // namespace wordswap
