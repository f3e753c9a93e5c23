// Program entry: the command line, the dialogue, and the exit status of the run.
#include <new>
#include <string_view>
#include <vector>

#include "frontend/command_line.h"
#include "frontend/dialogue.h"
#include "frontend/script_command_line.h"
#include "frontend/script_run.h"
#include "runtime/failures/ending_signals.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"

int main(int argc, char** argv) {
  // A closed pipe and the file-size limit are failed writes, SIGINT is the
  // break key while a question is asked, and the ending signals clean up.
  wordswap::settleSignalsAtStart();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // A command line with an argument that begins with "-" (other than "-"
  // alone) is one of options, --help and --version among them; any other
  // is the dialogue's, /? and /help its help screen.
  if (wordswap::asksForOptions(arguments)) {
    return wordswap::runScript(arguments);
  }
  // The dialogue's run ends in one of the endings, which end the process.
  try {
    wordswap::runDialogue(wordswap::commandLineOf(argc, argv));
  } catch (const wordswap::RunError& error) {
    wordswap::reportRunError(error);
  } catch (const std::bad_alloc&) {
    wordswap::reportRunError(wordswap::RunError(wordswap::err::OutOfMemory));
  }
}
