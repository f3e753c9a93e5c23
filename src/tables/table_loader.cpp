#include "tables/table_loader.h"

#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/file_channels.h"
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

}  // namespace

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

// The table is read into a table of its own and becomes the run's table
// only when all 546 words have loaded; a refused table ends the run.
void loadCommandTable(std::string_view languageCode) {
  constexpr Operation kLoad = Operation::LoadCommandTable;
  LanguageNames names;
  CommandTable loaded;
  std::string holding;

  runStep(kLoad, 1, OnFailure::Report, [&] { names = languageNames(languageCode); });
  // The table must exist; nothing is created in its place, and a read-only
  // table is opened for reading.
  runStep(kLoad, 2, OnFailure::Report, [&] {
    openFile(kTableChannel, names.fileName, FileMode::RecordAccess, Creation::ExistingOnly);
  });
  runStep(kLoad, 3, OnFailure::Report, [&] {
    for (CommandPair& pair : loaded) {
      readTableWord(holding);
      pair.english = holding;
    }
  });
  // Progress text that cannot be shown does not stop a conversion.
  runStep(kLoad, 4, OnFailure::Skip, [] { printLine("Done."); });
  runStep(kLoad, 5, OnFailure::Skip,
          [&] { printStay("Getting " + names.displayName + " commands..."); });
  runStep(kLoad, 6, OnFailure::Report, [&] {
    for (CommandPair& pair : loaded) {
      readTableWord(holding);
      pair.foreign = holding;
    }
    commandTable() = std::move(loaded);
  });
  runStep(kLoad, 7, OnFailure::Skip, [] { printLine("Done."); });
  // Step 8: the table stays open on its channel until the run ends.
}

}  // namespace wordswap
