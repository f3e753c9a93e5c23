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
#include "frontend/script_messages.h"
#include "frontend/table_loader.h"
#include "frontend/version.h"
#include "runtime/console/standard_streams.h"
#include "runtime/failures/ending_signals.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/host_file.h"
#include "runtime/files/input_file.h"
#include "runtime/files/line_writer.h"
#include "runtime/files/output_file.h"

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

// A line on standard error (script_messages.h), "wordswap: NAME: what".
void tell(Message message, std::initializer_list<std::string_view> values) noexcept {
  try {
    writeStandardError(messageLine(message, values));
  } catch (const std::bad_alloc&) {
    writeStandardError("wordswap: out of memory\n");
  }
}


// Makes `folder` and the folders above it that are missing; 0 or errno.
// std::filesystem::create_directories would do as much, but linking it
// costs every run, the dialogue's too, at its start: 1.8 MB more program,
// 1.65 against 1.61 million instructions (callgrind) and 117 against 108
// page faults for the whole conversion of a 20 KB program.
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

// How one file's conversion ended; with EndsRun, no later file can convert
// (standard output is closed, the folder cannot be made).
enum class Outcome { Converted, Failed, EndsRun };

// Whether a conversion that failed had handed any of its lines to the
// output: not when it failed at opening the program file, reading its
// header or opening the output, which come first.
bool wroteToOutput(const RunError& error) {
  switch (static_cast<PassStep>(error.location().offset)) {
    case PassStep::OpenProgram:
    case PassStep::CreateOutput:
    case PassStep::ReadHeaderLine:
      return false;
    default:
      return true;
  }
}

// The program file of files[k]: standard input for "-", any other name
// taken as given.
InputFile openProgram(const std::string& file) {
  return file == "-" ? InputFile::standardInput() : InputFile::open(file, NameRule::AsGiven);
}

// The output's writer; a descriptor of the run that holds a folder is
// refused as a folder opened for writing is.
LineWriter openOutput(const OutputTarget& target) {
  if (target.kind == OutputKind::Descriptor && S_ISDIR(target.status.st_mode)) {
    throw RunError(err::PathFileAccessError, EISDIR, target.named);
  }
  return LineWriter(OutputFile::open(target));
}

class ScriptRun {
 public:
  explicit ScriptRun(const ScriptOptions& options) : options_(options) {}

  int run() {
    if (!loadTable()) return kSomeFailed;
    for (const std::string& file : options_.files) {
      // Standard input that is a regular file may not be written either
      // (`-o X - < X`, `-o - - < X >> X`); a terminal on both streams may.
      const bool standardInput = file == "-";
      if (const std::optional<FileIdentity> identity = standardInput ? identityOfStandardInput() : identityOfPath(file)) {
        inputs_.push_back({*identity, standardInput ? "on " + std::string(kStandardInputName) : shownName(file)});
      }
    }
    armSkipOnFailure();  // a short header is made up as the dialogue's pass makes it up
    bool failed = false;
    for (std::size_t k = 0; k < options_.files.size(); ++k) {
      const Outcome outcome = convert(k);
      if (outcome == Outcome::EndsRun) return kSomeFailed;
      failed = failed || outcome == Outcome::Failed;
    }
    try {
      unflushed_.flush();
    } catch (const RunError& error) {
      tell(Message::FileFailed, {shownName(error.path()), systemWords(error)});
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
        tell(Message::TableNotFound, {fileName, folders});
        return false;
      }
      tablePath_ = *found;
    }
    std::string refusal;
    CommandTable table;
    try {
      table = readTableFile(tablePath_, refusal);
    } catch (const RunError& error) {
      tell(Message::CannotOpenTable, {shownName(tablePath_), systemWords(error)});
      return false;
    }
    if (!refusal.empty()) {
      tell(Message::DamagedTable, {shownName(tablePath_), refusal});
      return false;
    }
    if (options_.verbose) tell(Message::TableInUse, {shownName(tablePath_)});
    table_ = identityOfPath(tablePath_);
    converter_.emplace(table, ConversionChoice{translatorModeFrom(std::getenv(kPlainRuleVariable)),
                                               options_.wholeWords ? WordRule::WholeWords : WordRule::Table});
    return true;
  }

  // Why an output may not be written, as the line that says so, or
  // nothing: it is a folder or a link to nothing, or one of the program
  // files or the table itself.
  std::optional<std::string> refusalOf(const OutputTarget& target, const std::string& output) const {
    const std::string name = shownOutput(output);
    if (target.kind == OutputKind::Folder) return messageLine(Message::FileFailed, {name, std::strerror(EISDIR)});
    if (target.kind == OutputKind::DanglingLink) {
      return messageLine(Message::OutputIsDanglingLink, {name, shownName(target.path)});
    }
    const std::optional<FileIdentity> identity = target.identity();
    if (!identity) return std::nullopt;
    for (const Input& input : inputs_) {
      if (input.identity == *identity) return messageLine(Message::OutputIsProgramFile, {name, input.name});
    }
    if (table_ && *table_ == *identity) return messageLine(Message::OutputIsTable, {name});
    return std::nullopt;
  }

  // Where the output of files[k] leads: standard output for "-"; a name the
  // user gave is followed through its links (output_file.h), temp.txt,
  // the name the run picks itself, is not.
  OutputTarget targetFor(const std::string& output) const {
    if (output == "-") return descriptorTarget(STDOUT_FILENO, output);
    const bool ownName = !options_.output && !options_.directory;
    return findOutputTarget(output, ownName ? OutputNaming::OwnName : OutputNaming::Named);
  }

  Outcome convert(std::size_t k) {
    const std::string& file = options_.files[k];
    const std::string output = options_.outputFor(k);
    const OutputTarget target = targetFor(output);
    if (const std::optional<std::string> refused = refusalOf(target, output)) {
      writeStandardError(*refused);
      return Outcome::Failed;
    }
    // New files that replace none are flushed together at the end. The
    // last file's output is the run's last change: from its rename on, the
    // ending signals wait for the exit.
    const CommitOptions commit{.flushNew = false, .endsRun = k + 1 == options_.files.size()};
    outputDescriptor_ = target.kind == OutputKind::Descriptor ? target.descriptor : -1;
    outputStart_ = toDescriptor() ? placeOf(outputDescriptor_) : std::nullopt;
    try {
      // Both go before the catch below: a new output that was to replace a
      // file is removed, and the file stays.
      std::optional<InputFile> program;
      std::optional<LineWriter> writer;
      runStep(PassStep::OpenProgram, [&] { program.emplace(openProgram(file)); });
      // The output is opened once the header is read: a program shorter
      // than its header is refused with its output as it was.
      std::optional<Outcome> refused;
      const auto openOutputOnce = [&](std::size_t lines) {
        if (lines < kHeaderLines) {
          refused = refuseShortProgram(file, lines);
        } else if (!makeFolder()) {
          refused = Outcome::EndsRun;
        } else {
          runStep(PassStep::CreateOutput, [&] { writer.emplace(openOutput(target)); });
        }
        return !refused;
      };
      if (translateProgram(*converter_, *program, writer, openOutputOnce) == PassEnding::Refused) return *refused;
      runStep(PassStep::CloseOutput, [&] {
        if (writer->commit(commit)) unflushed_.add(writer->output());
      });
      runStep(PassStep::CloseProgram, [&] { program->close(); });
    } catch (const RunError& error) {
      return failed(error, file, output);
    } catch (const std::bad_alloc&) {
      return failed(RunError(err::OutOfMemory), file, output);
    }
    if (options_.verbose) tell(Message::Converted, {shownInput(file), shownOutput(output)});
    return Outcome::Converted;
  }

  static Outcome refuseShortProgram(const std::string& file, std::size_t lines) {
    const std::string count = std::to_string(lines) + (lines == 1 ? " line" : " lines");
    tell(Message::ShortProgram, {shownInput(file), count});
    return Outcome::Failed;
  }

  // The folder of -d, and those above it, made when missing as the first
  // output goes there; false, with the line that says why, when it cannot be.
  bool makeFolder() {
    if (!options_.directory || folderMade_) return true;
    if (const int error = makeFolders(*options_.directory)) {
      tell(Message::FileFailed, {shownName(*options_.directory), std::strerror(error)});
      return false;
    }
    folderMade_ = true;
    return true;
  }

  // The line that says what happened, once the file's program file and
  // output have gone (a new output removed); a closed standard output says
  // nothing.
  Outcome failed(const RunError& error, const std::string& file, const std::string& output) const {
    const bool aboutTheOutput = concernsTheOutput(error);
    if (aboutTheOutput && toDescriptor() && error.errnoValue() == EPIPE) return Outcome::EndsRun;
    const std::string name = aboutTheOutput ? shownOutput(output) : shownInput(file);
    if (toDescriptor() && someWritten(error)) {
      tell(Message::PartOfConversionOnly, {name, systemWords(error), shownOutput(output)});
    } else {
      tell(Message::FileFailed, {name, systemWords(error)});
    }
    return Outcome::Failed;
  }

  // Whether any of a failed conversion reached the output's descriptor:
  // seen from where it stands where it has a place (a file, a device), else
  // judged by how far the conversion got.
  bool someWritten(const RunError& error) const {
    const std::optional<off_t> place = placeOf(outputDescriptor_);
    if (outputStart_ && place) return *place != *outputStart_;
    return wroteToOutput(error);
  }

  const ScriptOptions& options_;
  std::string tablePath_;
  std::optional<FileIdentity> table_;
  std::optional<ProgramConverter> converter_;
  std::vector<Input> inputs_;
  NewFilesToFlush unflushed_;
  bool folderMade_ = false;
  // An output written to a descriptor of the run (-, /dev/stdout): which
  // one, and where it stood as its conversion began.
  int outputDescriptor_ = -1;  // -1 for an output of its own
  bool toDescriptor() const { return outputDescriptor_ >= 0; }
  std::optional<off_t> outputStart_;
};

// The text of --help or --version on standard output: 0, or 1 with the
// line that says why (none for a closed pipe).
int writeStandardOutput(std::string_view text) noexcept {
  const int error = writeAll(STDOUT_FILENO, std::span(text.data(), text.size()));
  if (error == 0) return kAllConverted;
  if (error != EPIPE) tell(Message::FileFailed, {kStandardOutputName, std::strerror(error)});
  return kSomeFailed;
}

}  // namespace

int runScript(std::span<const std::string_view> arguments) {
  keepClosedStreamsClosed();
  ScriptCommand command;
  try {
    command = parseScriptCommandLine(arguments);
  } catch (const UsageError& error) {
    writeStandardError(usageErrorText(error));
    return UsageError::kExitStatus;
  }
  switch (command.request) {
    case ScriptRequest::Help:
      return writeStandardOutput(scriptHelpText());
    case ScriptRequest::Version:
      return writeStandardOutput(versionLine("wordswap"));
    case ScriptRequest::Convert:
      break;
  }
  alsoEndOnInterrupt();
  try {
    return ScriptRun(command.options).run();
  } catch (const std::bad_alloc&) {
    tell(Message::OutOfMemory, {});
    return kSomeFailed;
  }
}

}  // namespace wordswap
