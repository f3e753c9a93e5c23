// The command line of a run for scripts, read by getopt_long, and the text of --help.
#include "frontend/script_command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <map>

#include "frontend/conversion_pass.h"
#include "frontend/languages.h"
#include "frontend/script_messages.h"
#include "runtime/ascii_case.h"

namespace wordswap {
namespace {

constexpr std::string_view kHelpText =
    "Usage: wordswap [-l LANGUAGE] [-t TABLE] [-o OUTPUT | -d FOLDER] [-v] [-w] FILE...\n"
    "Rewrites the command words of TI-89 text programs in another language.\n"
    "\n"
    "  -l, --language=LANGUAGE  1 to 5, or portuguese (portugese), french, italian,\n"
    "                           german, spanish, or pt, fr, it, de, es (any case)\n"
    "  -t, --table=TABLE        the table file to use, by path (overrides -l's\n"
    "                           file; the table search is not used)\n"
    "  -o, --output=OUTPUT      the converted program goes there; - is standard\n"
    "                           output; only with one FILE\n"
    "  -d, --directory=FOLDER   each FILE converts to FOLDER/<its own name>\n"
    "                           (FOLDER is made when the first file goes there)\n"
    "  -v, --verbose            the table used, and one line per file, on\n"
    "                           standard error\n"
    "  -w, --whole-words        replace only whole command words outside strings\n"
    "                           and comments, in any letter case\n"
    "  FILE                     a program file; - is standard input\n"
    "  -h, --help               this text\n"
    "      --version            the version\n"
    "\n"
    "One of -l or -t is needed. With one FILE and neither -o nor -d, the\n"
    "converted program goes to temp.txt in the current folder, or to standard\n"
    "output when FILE is -. A program of fewer than five lines (its header) is\n"
    "refused. A language's table is looked for in the current folder, then in\n"
    "each folder of WORDSWAP_TABLES, $XDG_DATA_HOME/wordswap/tables,\n"
    "wordswap/tables in each folder of $XDG_DATA_DIRS, and the tables installed\n"
    "with wordswap. A long option may be cut short (--lang=fr, --verb).\n"
    "Exit status: 0 when every file converted, 1 when one failed, 2 for bad\n"
    "usage.\n"
    "\n"
    "A command line with no argument that begins with - (other than - alone)\n"
    "is the dialogue's: wordswap asks for the program file (unless the command\n"
    "line names it) and for the language, and writes temp.txt; wordswap /?\n"
    "shows its help screen.\n";

// The options as getopt_long takes them. The leading "-" hands over every
// file name in its place, as option 1, so that options may follow files
// whatever POSIXLY_CORRECT says; the ":" tells a missing value apart.
constexpr char kShortOptions[] = "-:l:t:o:d:vwh";
constexpr int kFileArgument = 1;
constexpr int kVersionOption = 256;
constexpr std::array<option, 9> kLongOptions{{
    {"language", required_argument, nullptr, 'l'},
    {"table", required_argument, nullptr, 't'},
    {"output", required_argument, nullptr, 'o'},
    {"directory", required_argument, nullptr, 'd'},
    {"verbose", no_argument, nullptr, 'v'},
    {"whole-words", no_argument, nullptr, 'w'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
}};

std::string languageCodeOf(std::string_view given) {
  const std::string lower = lowerAscii(given);
  for (std::size_t k = 0; k < kLanguages.size(); ++k) {
    const Language& language = kLanguages[k];
    if (lower == std::to_string(k + 1) || lower == language.name || lower == language.shortName ||
        (!language.menuName.empty() && lower == language.menuName)) {
      return std::string(language.code);
    }
  }
  throw UsageError(Message::UnknownLanguage, {quoted(given)});
}

// The last component of a path as given ("" for one that ends in "/").
std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

const option* longOptionOf(int value) {
  return std::find_if(kLongOptions.begin(), kLongOptions.end() - 1, [value](const option& o) { return o.val == value; });
}

// The option getopt_long has just read, as the user wrote it: "--" and its
// whole name when `argument` (the one that holds it) is a long option, else
// "-" and its letter.
std::string optionName(int value, std::string_view argument) {
  if (argument.starts_with("--")) return "--" + std::string(longOptionOf(value)->name);
  return "-" + std::string(1, static_cast<char>(value));
}

// The usage error for what getopt_long refused with '?': an unknown letter
// (its letter in optopt), a value given to a long option that takes none
// (the option in optopt), or a long name that no option or several begin
// with (optopt 0, `argument` the whole argument).
UsageError refusedOption(int unknown, std::string_view argument) {
  if (const option* known = longOptionOf(unknown); known->name != nullptr && known->has_arg == no_argument) {
    return {Message::TakesNoValue, {quoted(optionName(unknown, "--"))}};
  }
  if (unknown != 0) return {Message::UnknownOption, {quoted("-" + std::string(1, static_cast<char>(unknown)))}};
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string candidates;
  for (const option& known : kLongOptions) {
    if (known.name == nullptr || !std::string_view(known.name).starts_with(name)) continue;
    candidates += (candidates.empty() ? "--" : ", --") + std::string(known.name);
  }
  const std::string written = quoted("--" + std::string(name));
  if (candidates.find(',') != std::string::npos) return {Message::AmbiguousOption, {written, candidates}};
  return {Message::UnknownOption, {written}};
}

void setValue(ScriptOptions& options, int letter, std::string_view value, const std::string& given) {
  if (value.empty()) throw UsageError(Message::NeedsValue, {quoted(given)});
  switch (letter) {
    case 'l': options.languageCode = languageCodeOf(value); break;
    case 't': options.table = value; break;
    case 'o': options.output = std::string(value); break;
    default: options.directory = std::string(value); break;
  }
}

// Runs getopt_long over `argv` (argc arguments, the program's name first)
// into `command`.
void readOptions(int argc, char** argv, ScriptCommand& command) {
  ScriptOptions& options = command.options;
  opterr = 0;  // its messages are ours, in script_messages.cpp
  optind = 0;  // from the start, the environment read again
  for (int read = 0; (read = getopt_long(argc, argv, kShortOptions, kLongOptions.data(), nullptr)) != -1;) {
    // The argument that held the option: the one before a value of its own.
    const std::string_view holder = argv[optind - 1] == optarg && optind >= 2 ? argv[optind - 2] : argv[optind - 1];
    switch (read) {
      case kFileArgument: options.files.emplace_back(optarg); break;
      case 'v': options.verbose = true; break;
      case 'w': options.wholeWords = true; break;
      case 'h':
        if (command.request == ScriptRequest::Convert) command.request = ScriptRequest::Help;
        break;
      case kVersionOption:
        if (command.request == ScriptRequest::Convert) command.request = ScriptRequest::Version;
        break;
      case ':': throw UsageError(Message::NeedsValue, {quoted(optionName(optopt, argv[optind - 1]))});
      case '?': throw refusedOption(optopt, argv[optind - 1]);
      default: setValue(options, read, optarg, optionName(read, holder)); break;
    }
  }
  for (int k = optind; k < argc; ++k) options.files.emplace_back(argv[k]);  // after "--"
}

// The rules between the options and the files.
void checkTogether(const ScriptOptions& options) {
  if (options.languageCode.empty() && options.table.empty()) throw UsageError(Message::NoLanguage, {});
  if (options.files.empty()) throw UsageError(Message::NoProgramFile, {});
  if (options.output && options.directory) throw UsageError(Message::OutputWithFolder, {});
  if (options.files.size() > 1 && !options.directory) throw UsageError(Message::SeveralFilesNeedFolder, {});
  if (!options.directory) return;
  std::map<std::string_view, const std::string*> byName;
  for (std::size_t k = 0; k < options.files.size(); ++k) {
    const std::string& file = options.files[k];
    if (file == "-") throw UsageError(Message::StandardInputInFolder, {});
    const std::string_view name = baseName(file);
    if (name.empty()) throw UsageError(Message::NamesNoFile, {quoted(file)});
    const auto [first, isNew] = byName.emplace(name, &file);
    if (!isNew) {
      throw UsageError(Message::SameOutputInFolder,
                       {shownName(*first->second), shownName(file), shownName(options.outputFor(k))});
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
  if (output) return *output;
  return files.size() == 1 && files[0] == "-" ? std::string("-") : std::string(kOutputFileName);
}

bool asksForOptions(std::span<const std::string_view> arguments) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [](std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; });
}

ScriptCommand parseScriptCommandLine(std::span<const std::string_view> arguments) {
  std::vector<std::string> words{"wordswap"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ScriptCommand command;
  readOptions(static_cast<int>(words.size()), argv.data(), command);
  if (command.request == ScriptRequest::Convert) checkTogether(command.options);
  return command;
}

std::string_view scriptHelpText() { return kHelpText; }

}  // namespace wordswap
