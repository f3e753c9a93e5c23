// Program entry: the command line, the dialogue, and the exit status of the run.
#include <new>

#include "frontend/command_line.h"
#include "frontend/dialogue.h"
#include "runtime/console/terminal.h"
#include "runtime/failures/ending_signals.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"

int main(int argc, char** argv) {
  // A closed pipe and the file-size limit are failed writes, SIGINT is the
  // break key while a question is asked, and the ending signals clean up.
  wordswap::settleSignalsAtStart();
  try {
    try {
      wordswap::runDialogue(wordswap::commandLineText(argc, argv));
    } catch (const wordswap::RunError& error) {
      wordswap::reportRunError(error);
    } catch (const std::bad_alloc&) {
      wordswap::reportRunError(wordswap::RunError(wordswap::err::OutOfMemory));
    }
  } catch (const wordswap::ProgramExit& exit) {
    wordswap::restoreTerminal();
    return exit.status;
  }
}
