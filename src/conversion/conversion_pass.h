// The conversion pass: the program file through the table into "temp.txt".
#pragma once

#include <string_view>

namespace wordswap {

// Converts the program file with the language's table and ends the run.
[[noreturn]] void runConversion(std::string_view programFileName, std::string_view languageCode);

}  // namespace wordswap
