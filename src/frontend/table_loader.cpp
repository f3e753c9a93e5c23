#include "frontend/table_loader.h"

#include <fcntl.h>

#include <cerrno>

#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/host_file.h"
#include "runtime/files/table_folders.h"
#include "tables/command_table.h"
#include "tables/table_file.h"

namespace wordswap {
namespace {

constexpr int kTableChannel = 5;
static_assert(kTableRecordSize == kRecordSize);

// Reads the next word of the table into `word`. Only a whole word is
// accepted (decodeRecord): a length above 126 or of 0 (59 "Bad record
// length"), and a word that the end of the file cuts short or that lies
// beyond it (62 "Input past end of file") end the run; a converter run with
// empty or broken words would damage the program and still report success.
void readTableWord(std::string& word) {
  Record record;
  readRecord(kTableChannel, record);
  const RecordWord read = decodeRecord(std::string_view(record.bytes.data(), record.inFile));
  if (read.errorNumber != 0) {
    throw RunError(read.errorNumber);
  }
  word.assign(read.word);
}

// Opens the table on its channel from the first folder of the table search
// that holds it; the current folder's by the program's name rule, as any
// file of the dialogue's. A table found there is taken, or refused: it is
// never passed over for a later one.
void openTable(const std::string& fileName) {
  try {
    openFile(kTableChannel, fileName, FileMode::RecordAccess, Creation::ExistingOnly);
    return;
  } catch (const RunError& error) {
    if (error.number() != err::FileNotFound) throw;
  }
  std::vector<std::string> lookedIn;
  const std::optional<std::string> found = findTableFile(fileName, true, lookedIn);
  if (!found) throw RunError(err::FileNotFound, ENOENT, fileName);
  openFile(kTableChannel, *found, FileMode::RecordAccess, Creation::ExistingOnly, NameRule::AsGiven);
}

}  // namespace

std::optional<std::string> findTableFile(std::string_view fileName, bool programNameRule,
                                         std::vector<std::string>& lookedIn) {
  const std::vector<std::string> folders = tableFolders(searchEnvironmentOfThisRun());
  for (const std::string& folder : folders) {
    lookedIn.push_back(folder);
    if (folder == "." && programNameRule) continue;  // looked in by the channel's own open
    if (std::optional<std::string> path = findInFolder(folder, fileName)) return path;
  }
  return std::nullopt;
}

CommandTable readTableFile(const std::string& path, std::string& refusal) {
  int error = 0;
  HostFile file = openHostFile(path, O_RDONLY, error);
  if (!file.isOpen()) raiseHostError(error, FileAction::Open, path);
  std::string bytes(kTableFileSize, '\0');
  const ssize_t read = readAt(file.descriptor(), bytes.data(), bytes.size(), 0);
  if (read < 0) raiseHostError(errno, FileAction::Read, path);
  bytes.resize(static_cast<std::size_t>(read));
  DecodedTable decoded = decodeTable(bytes);
  if (!decoded.faults.empty()) {
    refusal = std::move(decoded.faults.front().refusal);
    return {};
  }
  return std::move(decoded.table);
}

LanguageNames languageNames(std::string_view languageCode) {
  if (languageCode == "PORT") {
    return {"PORT.BIN", "Portugese"};
  }
  LanguageNames names{std::string(languageCode) + ".bin", std::string(languageCode)};
  for (std::size_t i = 1; i < names.displayName.size(); ++i) {
    char& c = names.displayName[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return names;
}

// A refused table ends the run.
CommandTable loadCommandTable(std::string_view languageCode) {
  LanguageNames names;
  CommandTable loaded;
  std::string holding;

  runStep(TableStep::Names, [&] { names = languageNames(languageCode); });
  // The table must exist; nothing is created in its place, and a read-only
  // table is opened for reading.
  runStep(TableStep::Open, [&] { openTable(names.fileName); });
  runStep(TableStep::EnglishWords, [&] {
    for (CommandPair& pair : loaded) {
      readTableWord(holding);
      pair.english = holding;
    }
  });
  // Progress text that cannot be shown does not stop a conversion.
  runStep(TableStep::EnglishDone, [] { printLine("Done."); });
  runStep(TableStep::ForeignProgress,
          [&] { printStay("Getting " + names.displayName + " commands..."); });
  runStep(TableStep::ForeignWords, [&] {
    for (CommandPair& pair : loaded) {
      readTableWord(holding);
      pair.foreign = holding;
    }
  });
  runStep(TableStep::ForeignDone, [] { printLine("Done."); });
  // Step 8: the table stays open on its channel until the run ends.
  return loaded;
}

}  // namespace wordswap
