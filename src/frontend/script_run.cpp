// A run for scripts: the table, the program files one after another, and the line of each failure.
#include "frontend/script_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "conversion/program_converter.h"
#include "frontend/conversion_pass.h"
#include "frontend/languages.h"
#include "frontend/script_command_line.h"
#include "frontend/table_loader.h"
#include "frontend/version.h"
#include "runtime/failures/ending_signals.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/host_file.h"

namespace wordswap {
namespace {

// One file's conversion takes the dialogue's pass's steps; those that
// create, write and close the output concern it, all others the program
// file.
bool concernsTheOutput(const RunError& error) {
  return error.location().segment == static_cast<std::uint16_t>(Operation::RunConversion) &&
         concernsTheOutput(static_cast<PassStep>(error.location().offset));
}

void writeStandardError(std::string_view text) noexcept {
  (void)writeAll(STDERR_FILENO, std::span(text.data(), text.size()));
}

// A line on standard error about one file: "wordswap: NAME: WHAT".
void tell(std::string_view name, std::string_view what) noexcept {
  try {
    std::string line = "wordswap: ";
    line += name;
    line += ": ";
    line += what;
    line += '\n';
    writeStandardError(line);
  } catch (const std::bad_alloc&) {
    writeStandardError("wordswap: out of memory\n");
  }
}

// What happened, in the host's words where a host call failed.
std::string whatHappened(const RunError& error) {
  return error.errnoValue() != 0 ? std::string(std::strerror(error.errnoValue())) : std::string(error.text());
}

// Makes `folder` and the folders above it that are missing; 0 or errno.
int makeFolders(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  const std::size_t last = folder.find_last_not_of('/');
  const std::size_t slash = last == std::string::npos ? std::string::npos : folder.rfind('/', last);
  if (slash != std::string::npos && slash != 0) {
    if (const int error = makeFolders(folder.substr(0, slash))) return error;
  }
  return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

// How one file's conversion ended.
enum class Outcome { Converted, Failed, OutputClosed };

class ScriptRun {
 public:
  explicit ScriptRun(const ScriptOptions& options) : options_(options) {}

  int run() {
    if (!loadTable()) return kSomeFailed;
    if (options_.directory) {
      if (const int error = makeFolders(*options_.directory)) {
        tell(*options_.directory, std::strerror(error));
        return kSomeFailed;
      }
    }
    for (const std::string& file : options_.files) {
      if (file == "-") continue;
      if (const std::optional<FileIdentity> identity = identityOfPath(file)) inputs_.push_back({*identity, file});
    }
    armSkipOnFailure();  // a short header is made up as the dialogue's pass makes it up
    setNewFileFlush(NewFileFlush::NewOnesTogether);
    bool failed = false;
    for (std::size_t k = 0; k < options_.files.size(); ++k) {
      const Outcome outcome = convert(k);
      if (outcome == Outcome::OutputClosed) return kSomeFailed;
      failed = failed || outcome == Outcome::Failed;
    }
    try {
      flushNewFiles();
    } catch (const RunError& error) {
      tell(error.path(), whatHappened(error));
      failed = true;
    }
    return failed ? kSomeFailed : kAllConverted;
  }

 private:
  struct Input {
    FileIdentity identity;
    std::string name;
  };

  // The table given, or found by the table search, read whole once.
  bool loadTable() {
    if (!options_.table.empty()) {
      tablePath_ = options_.table;
    } else {
      const std::string fileName = languageNames(options_.languageCode).fileName;
      std::vector<std::string> lookedIn;
      const std::optional<std::string> found = findTableFile(fileName, false, lookedIn);
      if (!found) {
        std::string folders;
        for (const std::string& folder : lookedIn) folders += (folders.empty() ? "" : ", ") + folder;
        tell(fileName, "table not found (looked in: " + folders + ")");
        return false;
      }
      tablePath_ = *found;
    }
    std::string refusal;
    CommandTable table;
    try {
      table = readTableFile(tablePath_, refusal);
    } catch (const RunError& error) {
      tell(tablePath_, whatHappened(error));
      return false;
    }
    if (!refusal.empty()) {
      tell(tablePath_, "damaged table: " + refusal);
      return false;
    }
    table_ = identityOfPath(tablePath_);
    converter_.emplace(table, ConversionChoice{translatorModeFrom(std::getenv(kPlainRuleVariable))});
    return true;
  }

  // Why an output may not be written, or nothing: it is a folder, or one
  // of the program files or the table itself. `link` is what lstat says of
  // it, null when it does not exist (or is standard output).
  std::optional<std::string> refusalOf(const std::string& output, const struct stat* link) const {
    if (output == "-") {
      struct stat status {};
      if (::fstat(STDOUT_FILENO, &status) != 0) return std::nullopt;
      return refusalOf(identityOf(status));
    }
    if (link == nullptr) return std::nullopt;
    if (S_ISDIR(link->st_mode)) return std::string(std::strerror(EISDIR));
    const std::optional<FileIdentity> identity = S_ISLNK(link->st_mode) ? identityOfPath(output) : identityOf(*link);
    return identity ? refusalOf(*identity) : std::nullopt;
  }

  std::optional<std::string> refusalOf(const FileIdentity& identity) const {
    for (const Input& input : inputs_) {
      if (input.identity == identity) return "refused as an output: it is the program file " + input.name;
    }
    if (table_ && *table_ == identity) return std::string("refused as an output: it is the table in use");
    return std::nullopt;
  }

  Outcome convert(std::size_t k) {
    const std::string& file = options_.files[k];
    const std::string output = options_.outputFor(k);
    struct stat link {};
    const bool exists = output != "-" && ::lstat(output.c_str(), &link) == 0;
    if (const std::optional<std::string> refused = refusalOf(output, exists ? &link : nullptr)) {
      tell(output, *refused);
      return Outcome::Failed;
    }
    // A regular file, a missing one or a symbolic link is replaced by a new
    // file once it is complete; anything else that exists (a device, a
    // FIFO) is written in place.
    const bool inPlace = exists && !S_ISREG(link.st_mode) && !S_ISLNK(link.st_mode);
    bool outputOpened = false;
    try {
      runStep(PassStep::OpenProgram, [&] { openProgram(file); });
      runStep(PassStep::CreateOutput, [&] { openOutput(output, inPlace); });
      outputOpened = true;
      translateProgram(*converter_);
      runStep(PassStep::CloseOutput, [] { closeFile(kOutputChannel); });
      runStep(PassStep::CloseProgram, [] { closeFile(kProgramChannel); });
    } catch (const RunError& error) {
      return failed(error, file, output, outputOpened);
    } catch (const std::bad_alloc&) {
      return failed(RunError(err::OutOfMemory), file, output, outputOpened);
    }
    if (options_.verbose) tell(file, "converted into " + (output == "-" ? std::string("standard output") : output));
    return Outcome::Converted;
  }

  static void openProgram(const std::string& file) {
    if (file == "-") {
      openStandardStream(kProgramChannel, FileMode::LineInput);
    } else {
      openFile(kProgramChannel, file, FileMode::LineInput, Creation::ExistingOnly, NameRule::AsGiven);
    }
  }

  static void openOutput(const std::string& output, bool inPlace) {
    if (output == "-") {
      openStandardStream(kOutputChannel, FileMode::LineOutput);
      return;
    }
    openFile(kOutputChannel, output, FileMode::LineOutput, inPlace ? Creation::ExistingOnly : Creation::ReplaceOnClose,
             NameRule::AsGiven);
  }

  // Every channel of the file closed, its new output removed, and the line
  // that says what happened; a closed standard output says nothing.
  static Outcome failed(const RunError& error, const std::string& file, const std::string& output,
                        bool outputOpened) {
    try {
      closeAllFiles(OutputFate::Discard);
    } catch (const RunError&) {
    }
    const bool aboutTheOutput = concernsTheOutput(error);
    if (aboutTheOutput && output == "-" && error.errnoValue() == EPIPE) return Outcome::OutputClosed;
    std::string what = whatHappened(error);
    if (output == "-" && outputOpened) what += "; standard output holds the first part of its conversion only";
    tell(aboutTheOutput ? output : file, what);
    return Outcome::Failed;
  }

  const ScriptOptions& options_;
  std::string tablePath_;
  std::optional<FileIdentity> table_;
  std::optional<ProgramConverter> converter_;
  std::vector<Input> inputs_;
};

bool writeStandardOutput(std::string_view text) noexcept {
  return writeAll(STDOUT_FILENO, std::span(text.data(), text.size())) == 0;
}

}  // namespace

int runScript(std::span<const std::string_view> arguments) {
  ScriptCommand command;
  try {
    command = parseScriptCommandLine(arguments);
  } catch (const UsageError& error) {
    writeStandardError(usageErrorText(error));
    return kBadUsageStatus;
  }
  switch (command.request) {
    case ScriptRequest::Help:
      return writeStandardOutput(scriptHelpText()) ? kAllConverted : kSomeFailed;
    case ScriptRequest::Version:
      return writeStandardOutput(versionLine("wordswap")) ? kAllConverted : kSomeFailed;
    case ScriptRequest::Convert:
      break;
  }
  alsoEndOnInterrupt();
  try {
    return ScriptRun(command.options).run();
  } catch (const std::bad_alloc&) {
    writeStandardError("wordswap: out of memory\n");
    return kSomeFailed;
  }
}

}  // namespace wordswap
