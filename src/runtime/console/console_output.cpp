/*
 * Lays out printed text as bytes and keeps the output column in step with them. The print
 * operations pass a layout step to output, which starts it from the shared column, stores the
 * column it ends at, and writes the bytes in one go. Line breaks are added at the line width only
 * on a terminal; redirected text runs on.
 */
#include "runtime/console/console_output.h"

#include <unistd.h>

#include "runtime/console/terminal.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/host_file.h"

namespace wordswap {
namespace {

int column = 0;

// Writes every byte to standard output, or raises 57 "Device I/O error"
// (a closed pipe included: the program ignores SIGPIPE).
void writeOut(std::string_view bytes) {
  if (writeAll(STDOUT_FILENO, bytes) != 0) {
    throw RunError(err::DeviceIoError);
  }
}

// Lays the output out from the run's column, then writes it.
template <class LayOut>
void output(LayOut&& layOut) {
  // The layout works on a copy of the column, which is stored before the write, so it has moved on
  // even when writeOut throws.
  OutputPosition position{column, outputIsTerminal()};
  std::string bytes;
  layOut(position, bytes);
  column = position.column;
  writeOut(bytes);
}

}  // namespace

void layOutText(OutputPosition& position, std::string_view text, std::string& bytes) {
  for (const char c : text) {
    // Wrapping waits for the next character: text ending at column 80 followed by a line break
    // gives one CR LF, not two.
    if (position.screen && position.column >= kLineWidth) {
      layOutLineBreak(position, bytes);
    }
    bytes += c;
    ++position.column;
  }
}

void layOutLineBreak(OutputPosition& position, std::string& bytes) {
  bytes += "\r\n";
  position.column = 0;
}

void layOutPrint(OutputPosition& position, std::string_view text, PrintEnd end, std::string& bytes) {
  const int left = kLineWidth - position.column;
  // At column 70, 10 characters still fit and 11 start a new line; at column 0 a break would only
  // add an empty line.
  if (position.column != 0 &&
      (static_cast<long long>(text.size()) > left || position.column > kLineWidth)) {
    layOutLineBreak(position, bytes);
  }
  layOutText(position, text, bytes);
  switch (end) {
    case PrintEnd::LineBreak:
      layOutLineBreak(position, bytes);
      break;
    case PrintEnd::Zone: {
      const int spaces = kZoneWidth - position.column % kZoneWidth;
      // The next zone must fit whole: from column 55 one space leads to 56, but from 56 the line
      // ends, as 24 is less than 14 + 14.
      if (kLineWidth - position.column >= spaces + kZoneWidth) {
        layOutText(position, std::string(static_cast<std::size_t>(spaces), ' '), bytes);
      } else {
        layOutLineBreak(position, bytes);
      }
      break;
    }
    case PrintEnd::Stay:
      break;
  }
}

void outputText(std::string_view text) {
  output([text](OutputPosition& position, std::string& bytes) { layOutText(position, text, bytes); });
}

void outputLineBreak() {
  output([](OutputPosition& position, std::string& bytes) { layOutLineBreak(position, bytes); });
}

void outputBeep() { writeOut("\a"); }

void printLine(std::string_view text) {
  output([text](OutputPosition& position, std::string& bytes) {
    layOutPrint(position, text, PrintEnd::LineBreak, bytes);
  });
}

void printZoned(std::string_view text) {
  output([text](OutputPosition& position, std::string& bytes) {
    layOutPrint(position, text, PrintEnd::Zone, bytes);
  });
}

void printStay(std::string_view text) {
  output([text](OutputPosition& position, std::string& bytes) {
    layOutPrint(position, text, PrintEnd::Stay, bytes);
  });
}

int outputColumn() noexcept { return column; }

void noteOutputColumn(int newColumn) noexcept { column = newColumn; }

}  // namespace wordswap
