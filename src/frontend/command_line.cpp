#include "frontend/command_line.h"

#include <algorithm>

#include "runtime/ascii_case.h"

namespace wordswap {

std::string trimCommandLine(std::string_view raw) {
  // The length 2 keeps the NUL in the set; without a match, npos keeps everything.
  raw = raw.substr(0, raw.find_first_of(std::string_view("\r\0", 2)));
  // For all spaces, npos is capped to the size, leaving an empty text.
  raw.remove_prefix(std::min(raw.find_first_not_of(' '), raw.size()));
  return std::string(raw);
}

std::string normalizeCommandLine(std::string_view raw) { return upperAscii(trimCommandLine(raw)); }

CommandLine commandLineOf(int argc, const char* const* argv) {
  std::string raw;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) {
      raw += ' ';
    }
    raw += argv[i];
  }
  return {normalizeCommandLine(raw), trimCommandLine(raw)};
}

bool isHelpSwitch(std::string_view commandLine) {
  // Trailing spaces survive the trimming, so "/? " does not match.
  return commandLine == "/?" || commandLine == "/HELP" || commandLine == "--HELP" ||
         commandLine == "-H";
}

bool isVersionSwitch(std::string_view commandLine) { return commandLine == "--VERSION"; }

}  // namespace wordswap
