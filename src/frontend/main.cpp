// Program entry and the one exit: the command line, the run it asks for, and the exit status of the run.
#include <new>
#include <string_view>
#include <vector>

#include "frontend/command_line.h"
#include "frontend/dialogue.h"
#include "frontend/script_command_line.h"
#include "frontend/script_run.h"
#include "runtime/console/terminal.h"
#include "runtime/failures/ending_signals.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"

namespace {

// The dialogue's run to its end, whichever way it takes (endings.h): its
// own status, the report of a failure that no step skipped, or the break
// key's ending. Each way reaches this point only once the run has unwound
// and the files it held are closed, a new output that was to replace a
// file removed.
int dialogueStatus(const wordswap::CommandLine& commandLine) {
  try {
    return wordswap::runDialogue(commandLine);
  } catch (const wordswap::RunError& error) {
    return wordswap::reportRunError(error);
  } catch (const std::bad_alloc&) {
    return wordswap::reportRunError(wordswap::RunError(wordswap::err::OutOfMemory));
  } catch (const wordswap::RunEnded&) {
    return wordswap::endAfterBreak();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe and the file-size limit are failed writes, SIGINT is the
  // break key while a question is asked, and the ending signals clean up.
  wordswap::settleSignalsAtStart();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // A command line with an argument that begins with "-" (other than "-"
  // alone) is one of options, --help and --version among them; any other
  // is the dialogue's, /? and /help its help screen.
  const int status = wordswap::asksForOptions(arguments) ? wordswap::runScript(arguments)
                                                          : dialogueStatus(wordswap::commandLineOf(argc, argv));
  // The terminal as the run found it, on every way out but the signals,
  // which put it back themselves.
  wordswap::restoreTerminal();
  return status;
}
