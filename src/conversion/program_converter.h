// The whole conversion of a program: its bytes in, the converted program's bytes out, with no I/O of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/line_translator.h"
#include "conversion/program_lines.h"
#include "conversion/whole_word_translator.h"
#include "conversion/word_rule.h"
#include "tables/command_table.h"

namespace wordswap {

// A program's first five lines are its header, copied as they are; the
// lines after it are its body, each translated, up to the line "\STOP92\"
// (the stop marker), which is copied and ends the program: no byte after
// it is looked at.
inline constexpr std::size_t kHeaderLines = 5;
inline constexpr std::string_view kStopMarker = "\\STOP92\\";
// Every line of a converted program ends so.
inline constexpr std::string_view kConvertedLineEnd = "\r\n";

// How a program is converted: by the translator's fast path or the plain
// rule (the same result), and which occurrences of the table's words are
// replaced.
struct ConversionChoice {
  TranslatorMode mode = TranslatorMode::Fast;
  WordRule rule = WordRule::Table;
};

// Which part of the converted program a piece is.
enum class ProgramPart { HeaderLine, BodyLines, StopMarker };

// A piece of a converted program: whole lines, each ended with CR LF. A
// header line and the stop marker come one line to a piece; body lines
// come in blocks of as many as there are at hand.
struct ConvertedPiece {
  ProgramPart part = ProgramPart::BodyLines;
  std::string_view bytes;
};

// The conversion of a program's bytes, fed a piece at a time (lines split
// between pieces are carried over), into its converted bytes, given a
// piece at a time. The program's lines are read by the line rules of
// ProgramLines. A program shorter than its header is converted as it is,
// its header short: lines() tells, and the caller refuses it or makes up
// the missing header lines.
//
// Use: feed() the next bytes, then take pieces with next() until it gives
// none; then ended() says whether the program has ended, and if not, feed
// more bytes, or finish() at the end of them.
class ProgramConverter {
 public:
  // A converter for the table; its translator is prepared once, here, for
  // every program converted: the line translator for the table's rule (by
  // its fast path or the plain rule), the whole-words translator for whole
  // words (which has one way of running).
  explicit ProgramConverter(const CommandTable& table, const ConversionChoice& choice = {});
  ProgramConverter(const ProgramConverter&) = delete;
  ProgramConverter& operator=(const ProgramConverter&) = delete;

  // Starts on another program.
  void restart() noexcept;

  // The next bytes of the program: they must stay as they are until
  // next() has given nothing.
  void feed(std::string_view bytes) noexcept { lines_.feed(bytes); }
  // The program has no more bytes than those fed.
  void finish() noexcept { lines_.finish(); }

  // The next piece of the converted program, valid until the next call;
  // nothing when the bytes fed are used up or the program has ended.
  std::optional<ConvertedPiece> next();

  // Whether the converted program is complete: its bytes finished, a
  // Ctrl-Z met, or the stop marker written.
  bool ended() const noexcept { return stopped_ || (runNext_ == runCount_ && lines_.ended()); }
  // Whether it ended at the stop marker.
  bool stopped() const noexcept { return stopped_; }
  // Whether a Ctrl-Z ended the program's bytes before any stop marker.
  bool endedAtCtrlZ() const noexcept { return !stopped_ && lines_.endedAtCtrlZ(); }

  // How many lines of the program have been converted so far, the stop
  // marker's included.
  std::size_t lines() const noexcept { return linesConverted_; }
  // Whether the next line to come is a header line.
  bool inHeader() const noexcept { return linesConverted_ < kHeaderLines; }
  // Whether the bytes fed so far end inside a line.
  bool holdsPartLine() const noexcept { return lines_.holdsPartLine(); }
  // The last header line converted, without its end; empty before the first.
  std::string_view lastHeaderLine() const noexcept;

 private:
  bool takeRun();
  void findStopMarker();

  // The translator of the choice's rule: one of the two.
  std::optional<LineTranslator> translator_;
  std::optional<WholeWordTranslator> wholeWords_;
  ProgramLines lines_;
  // The run of lines taken at a time, run_[runNext_, runCount_) still to
  // convert; in the body, runStop_ is the stop marker's place in it, or
  // runCount_.
  std::unique_ptr<std::string_view[]> run_;
  std::size_t runCount_ = 0;
  std::size_t runNext_ = 0;
  std::size_t runStop_ = 0;
  bool runSearched_ = false;
  std::size_t linesConverted_ = 0;
  bool stopped_ = false;
  std::string header_;  // the last header line, with its end
};

// A whole program converted at once, as a ProgramConverter converts it.
struct ConvertedProgram {
  std::string bytes;
  std::size_t lines = 0;  // the program's lines, the stop marker's included
  bool stopped = false;   // whether the stop marker ended it
};
ConvertedProgram convertProgram(const CommandTable& table, std::string_view program,
                                const ConversionChoice& choice = {});

}  // namespace wordswap
