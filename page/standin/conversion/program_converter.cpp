/*
 * Splits a program into lines and rebuilds it with CR LF ends: convertProgram pulls lines from
 * nextLine until it returns false or a stop marker comes up, sending those past the header through
 * a single LineTranslator.
 */
#include "conversion/program_converter.h"

#include "conversion/line_translator.h"

namespace wordswap {
namespace {

constexpr std::size_t kHeaderLines = 5;
constexpr std::string_view kStopMarker = "\\STOP92\\";
constexpr char kCtrlZ = '\x1A';

// The next line of `program` from `at`, which moves past it; false at the end.
bool nextLine(std::string_view program, std::size_t& at, std::string& line) {
  line.clear();
  if (at >= program.size() || program[at] == kCtrlZ) return false;
  while (at < program.size()) {
    const char byte = program[at];
    // Bytes before a Ctrl-Z still make a line; moving to the end makes the next call return false.
    if (byte == kCtrlZ) {
      at = program.size();
      return true;
    }
    ++at;
    if (byte == '\0') continue;
    if (byte == '\n') return true;
    if (byte == '\r') {
      if (at < program.size() && program[at] == '\n') ++at;
      return true;
    }
    line += byte;
  }
  return true;
}

}  // namespace

ConvertedProgram convertProgram(const CommandTable& table, std::string_view program, const ConversionChoice& choice) {
  (void)choice;
  ConvertedProgram converted;
  LineTranslator translator(table);
  std::size_t at = 0;
  std::string line;
  while (nextLine(program, at, line)) {
    ++converted.lines;
    if (converted.lines > kHeaderLines && line == kStopMarker) {
      converted.bytes += line;
      converted.bytes += "\r\n";
      converted.stopped = true;
      break;
    }
    converted.bytes += converted.lines > kHeaderLines ? translator.translate(line) : std::string_view(line);
    converted.bytes += "\r\n";
  }
  return converted;
}

}  // namespace wordswap
