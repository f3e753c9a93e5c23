// Placeholder until the questions land.
#include "runtime/console_input.h"

#include <unistd.h>

#include "runtime/console_output.h"
#include "runtime/run_error.h"

namespace wordswap {

std::string askText(std::string_view prompt) {
  outputText(prompt);
  std::string answer;
  char byte = 0;
  // Ends at the first CR or LF; if input stops before one, the partial answer is dropped and the
  // error is thrown.
  while (::read(STDIN_FILENO, &byte, 1) == 1) {
    if (byte == '\r' || byte == '\n') {
      outputText(answer);
      outputLineBreak();
      return answer;
    }
    answer.push_back(byte);
  }
  throw RunError(err::InputPastEndOfFile);
}

// The leading "0" lets an empty answer parse as 0 instead of making stod throw.
float askNumber(std::string_view prompt) { return static_cast<float>(std::stod("0" + askText(prompt))); }

}  // namespace wordswap
