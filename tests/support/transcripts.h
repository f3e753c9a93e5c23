// Test support: the console texts that whole runs print, byte for byte, and the header of the program they convert.
#pragma once

#include <string>
#include <string_view>

namespace wordswap::testing {

// The language menu's six lines, as printed before its prompt.
inline const std::string kMenuScreen =
    "Select language to translate into:\r\n"
    "\r\n"
    "1.) Portugese 2.) French\r\n"
    "3.) Italian   4.) German\r\n"
    "5.) Spanish\r\n"
    "\r\n";

inline const std::string kFileNamePrompt = "Enter filename (should end with '.TXT'): ";
inline const std::string kLanguagePrompt = "Enter the number of the language: ";

// The five header lines of the program the runs convert, which the
// conversion copies as they stand.
inline const std::string kProgramHeader = "\\START92\\\r\n\\COMMENT=\r\n\\NAME=demo\r\n\\FILE=DEMO.89P\r\n()\r\n";

// A failure report with its two line ends.
inline std::string failureReport(std::string_view text, std::string_view address) {
  return "\r\n" + std::string(text) + " in line 0 of module WORDSWAP at address " +
         std::string(address) + "\r\n";
}

}  // namespace wordswap::testing
