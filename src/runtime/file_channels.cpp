// Placeholder until the file channels land: nothing can be opened.
#include "runtime/file_channels.h"

#include "runtime/run_error.h"

namespace wordswap {

void openFile(int, std::string_view, FileMode, Creation) { throw RunError(err::FileNotFound); }
void readLine(int, std::string&) { throw RunError(err::BadFileNameOrNumber); }
void writeLine(int, std::string_view) { throw RunError(err::BadFileNameOrNumber); }
bool atEndOfFile(int) { throw RunError(err::BadFileNameOrNumber); }
void readStringRecord(int, std::string&) { throw RunError(err::BadFileNameOrNumber); }
void closeFile(int) {}
void closeAllFiles() {}
void deleteFiles(std::string_view) { throw RunError(err::FileNotFound); }
std::string resolveFileName(std::string_view name) { return std::string(name); }
bool namesSameFile(std::string_view, std::string_view) noexcept { return false; }

}  // namespace wordswap
