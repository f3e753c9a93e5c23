// Program entry: the command line, the dialogue, and the exit status of the run.
#include "conversion/conversion_pass.h"
#include "runtime/endings.h"

int main(int, char**) {
  try {
    try {
      wordswap::runConversion("", "");
    } catch (const wordswap::RunError& error) {
      wordswap::reportRunError(error);
    }
  } catch (const wordswap::ProgramExit& exit) {
    return exit.status;
  }
}
