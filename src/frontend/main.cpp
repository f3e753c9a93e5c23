// Program entry: the command line, the dialogue, and the exit status of the run.
#include <csignal>
#include <new>

#include "frontend/command_line.h"
#include "frontend/dialogue.h"
#include "runtime/console/terminal.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"

namespace {

// A closed pipe on standard output is a write failure (EPIPE), and a file
// that reaches the size limit a failed write (EFBIG, "Disk full"), not the
// end of the process; SIGINT means something only while an answer is read.
void ignoreSignal(int number) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ignoreSignal(SIGPIPE);
  ignoreSignal(SIGXFSZ);
  ignoreSignal(SIGINT);
  try {
    try {
      wordswap::runDialogue(wordswap::commandLineOf(argc, argv));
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
