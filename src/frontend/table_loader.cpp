#include "frontend/table_loader.h"

#include <cerrno>
#include <memory>

#include "frontend/languages.h"
#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/input_file.h"
#include "runtime/files/host_file.h"
#include "runtime/files/table_folders.h"
#include "tables/command_table.h"
#include "tables/table_file.h"

namespace wordswap {

// A refused record raises the failure whose number the table format gives it.
static_assert(kBadRecordLength == err::BadRecordLength && kInputPastEndOfFile == err::InputPastEndOfFile);
namespace {

// Opens the table from the first folder of the table search that holds
// it; the current folder's by the program's name rule, as any file of the
// dialogue's. A table found there is taken, or refused: it is never passed
// over for a later one. Nothing is created in its place.
HostFile openTable(const std::string& fileName) {
  try {
    return openForReading(fileName);
  } catch (const RunError& error) {
    if (error.number() != err::FileNotFound) throw;
  }
  std::vector<std::string> lookedIn;
  const std::optional<std::string> found = findTableFile(fileName, true, lookedIn);
  if (!found) throw RunError(err::FileNotFound, ENOENT, fileName);
  return openForReading(*found, NameRule::AsGiven);
}

// The bytes of a table file that a table can hold, decoded; what lies
// after its 546th record is never read. The buffer is not filled first.
DecodedTable readAndDecode(const HostFile& file) {
  const std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kTableFileSize);
  const ssize_t read = readAt(file.descriptor(), bytes.get(), kTableFileSize, 0);
  if (read < 0) raiseHostError(errno, FileAction::Read, file.path());
  return decodeTable(std::string_view(bytes.get(), static_cast<std::size_t>(read)));
}

}  // namespace

std::optional<std::string> findTableFile(std::string_view fileName, bool programNameRule,
                                         std::vector<std::string>& lookedIn) {
  const std::vector<std::string> folders = tableFolders(searchEnvironmentOfThisRun());
  for (const std::string& folder : folders) {
    lookedIn.push_back(folder);
    if (folder == "." && programNameRule) continue;  // looked in by the program's name rule first
    if (std::optional<std::string> path = findInFolder(folder, fileName)) return path;
  }
  return std::nullopt;
}

CommandTable readTableFile(const std::string& path, std::string& refusal) {
  DecodedTable decoded = readAndDecode(openForReading(path, NameRule::AsGiven));
  if (!decoded.faults.empty()) {
    refusal = std::move(decoded.faults.front().refusal);
    return {};
  }
  return std::move(decoded.table);
}

// The file is read whole and each record decoded as decodeRecord reads it,
// in order: the first record refused ends the run, in the step of its
// half, so that a bad foreign word is reported after the second progress
// line has begun. A converter run with empty or broken words would damage
// the program and still report success.
CommandTable loadCommandTable(std::string_view languageCode) {
  LanguageNames names;
  HostFile file;
  DecodedTable decoded;
  const auto refuseFirstFault = [&decoded](std::size_t fromRecord, std::size_t toRecord) {
    if (!decoded.faults.empty()) {
      const TableFault& fault = decoded.faults.front();
      if (fault.record >= fromRecord && fault.record <= toRecord) throw RunError(fault.errorNumber);
    }
  };

  runStep(TableStep::Names, [&] { names = languageNames(languageCode); });
  runStep(TableStep::Open, [&] { file = openTable(names.fileName); });
  runStep(TableStep::EnglishWords, [&] {
    decoded = readAndDecode(file);
    file.close();
    refuseFirstFault(1, kCommandCount);
  });
  // Progress text that cannot be shown does not stop a conversion.
  runStep(TableStep::EnglishDone, [] { printLine("Done."); });
  runStep(TableStep::ForeignProgress, [&] { printStay("Getting " + names.displayName + " commands..."); });
  runStep(TableStep::ForeignWords, [&] { refuseFirstFault(kCommandCount + 1, kTableRecordCount); });
  runStep(TableStep::ForeignDone, [] { printLine("Done."); });
  return std::move(decoded.table);
}

}  // namespace wordswap
