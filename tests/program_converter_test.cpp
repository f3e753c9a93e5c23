// The program converter: the same bytes as the conversion pass writes, however the program's bytes are fed, in both translator modes, and what it tells of the program.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/program_converter.h"
#include "support/conversion_fixture.h"
#include "support/reference_conversion.h"
#include "support/transcripts.h"
#include "tables/table_file.h"

namespace wordswap {
namespace {

using namespace std::string_literals;
using testing::ConversionPass;
using testing::kProgramHeader;

constexpr TranslatorMode kModes[] = {TranslatorMode::Fast, TranslatorMode::Plain};

// The program converted by the streaming converter, its bytes fed `piece`
// at a time (all at once for 0), each piece in storage of its own that is
// gone once the converter has used it up; the converter is used for an
// earlier program first, so that restart() is gone through too.
ConvertedProgram streamed(ProgramConverter& converter, std::string_view program, std::size_t piece) {
  converter.restart();
  converter.feed("\\START92\\\r\n\\STOP92\\");
  while (converter.next()) {
  }
  converter.restart();
  ConvertedProgram converted;
  std::size_t fed = 0;
  for (;;) {
    std::string bytes;  // the piece fed, overwritten before the next one
    if (fed == program.size()) {
      converter.finish();
    } else {
      const std::size_t size = piece == 0 ? program.size() : std::min(piece, program.size() - fed);
      bytes.assign(program.substr(fed, size));
      converter.feed(bytes);
      fed += size;
    }
    while (const std::optional<ConvertedPiece> next = converter.next()) {
      EXPECT_TRUE(next->bytes.ends_with(kConvertedLineEnd));
      EXPECT_EQ(next->part == ProgramPart::HeaderLine, converted.lines < kHeaderLines);
      if (next->part == ProgramPart::StopMarker) {
        EXPECT_EQ(next->bytes, "\\STOP92\\\r\n");
      }
      converted.bytes += next->bytes;
      converted.lines = converter.lines();
    }
    bytes.assign(bytes.size(), '?');
    if (converter.ended()) break;
  }
  EXPECT_FALSE(converter.next());
  EXPECT_EQ(converter.lines(), converted.lines);
  converted.stopped = converter.stopped();
  return converted;
}

// What the dialogue's pass writes: the converted program, with the last
// header line read written again for each header line the program lacks.
std::string withHeaderMadeUp(const ConvertedProgram& converted) {
  std::string bytes = converted.bytes;
  std::string_view last;
  if (!bytes.empty()) {
    const std::string_view lines(bytes.data(), bytes.size() - kConvertedLineEnd.size());
    const std::size_t end = lines.rfind(kConvertedLineEnd);
    last = end == std::string_view::npos ? lines : lines.substr(end + kConvertedLineEnd.size());
  }
  const std::string line = std::string(last) + std::string(kConvertedLineEnd);
  for (std::size_t k = converted.lines; k < kHeaderLines; ++k) bytes += line;
  return bytes;
}

// Programs of every kind the line rules, the header and the stop marker
// tell apart.
std::vector<std::string> programsOfEveryKind() {
  const std::string crHeader = "\\START92\\\r\\COMMENT=\r\\NAME=demo\r\\FILE=DEMO.89P\r()\r";
  const std::string lfHeader = "\\START92\\\n\\COMMENT=\n\\NAME=demo\n\\FILE=DEMO.89P\n()\n";
  std::string longLine;
  for (int i = 0; i < 2000; ++i) longLine += "Disp ";
  std::vector<std::string> programs = {
      kProgramHeader + "Prgm\r\nDisp \"Disp\"\r\n\r\nDisp a:Text b:aab\r\naab\r\nEndPrgm\r\n",
      crHeader + "Disp a\rab\r\rText ab\r",
      lfHeader + "Disp a\nab\n\nText ab\n",
      "\\START92\\\n\\COMMENT=\r\\NAME=demo\r\n\\FILE=DEMO.89P\n()\rDisp\nDisp\r\nDisp\rDisp\n\rC\0D\r\r\nE"s,
      kProgramHeader + "Disp\n\rDisp\r\n\nab\r\r\nab",  // LF CR, CR LF LF, CR CR LF, and no end at the end
      kProgramHeader + "D\0isp a\0\0b\r\n\0\0\0\r\n\0"s,  // zero bytes, a line of them, one after the last end
      kProgramHeader + "Disp 1\r\nDisp\x1A" "2\r\nDisp 3\r\n",  // Ctrl-Z in a line
      kProgramHeader + "Disp 1\r\n\x1A" "Disp 2\r\n",           // and at its start
      kProgramHeader + "Disp 1\r\x1A\nDisp 2\r\n",              // and between CR and LF
      kProgramHeader + "Disp x\r\n\\STOP92\\\r\nDisp y\r\n",
      kProgramHeader + "\\STOP92\\\nDisp y\x1A",
      kProgramHeader + "Disp\r\n\\STOP92\\",                           // the marker without its end
      kProgramHeader + "Disp\r\n\\STOP9\0" "2\\\r\nDisp\r\n"s,         // a marker once its zero byte is dropped
      kProgramHeader + "\\STOP92\\\x1A",
      kProgramHeader + "\\stop92\\\r\n \\STOP92\\\r\n\\STOP92\\ \r\n\\STOP92\r\nDisp\r\n",  // look-alikes
      "\\STOP92\\\r\n2\r\n3\r\n4\r\n5\r\nDisp\r\n",  // a marker in the header is a header line
      "",
      "\x1A",
      "one",
      "one\r\ntwo\r\nthree",
      "one\r\ntwo\r\nthree\r\nfour\r\n",
      "one\r\n\x1A" "two\r\nthree\r\n",
      "one\r\n\r\n",
      "\0"s,
      kProgramHeader,
      kProgramHeader.substr(0, kProgramHeader.size() - 1),  // the last header line's CR without its LF
      kProgramHeader + longLine + "\r\n" + longLine,
      longLine + "\r\n" + longLine + "\r\n" + longLine + "\r\n" + longLine + "\r\n" + longLine + "\rDisp",
  };
  // A line end, a zero byte or a Ctrl-Z on either side of the place where
  // two reads of 64 KiB meet, or split by it.
  for (const std::string& between : {"\r\n"s, "\r"s, "\n"s, "\r\r\n"s, "\n\r"s, "\0"s, "\x1A"s}) {
    for (const std::size_t at : {65534, 65535, 65536}) {
      std::string program = kProgramHeader;
      while (program.size() + 20 < at) program += "Disp ab\n";
      program += std::string(at - program.size(), 'x') + between + "Disp ab\r\n";
      programs.push_back(program);
    }
  }
  return programs;
}

// The dialogue's pass and the converter, on every kind of program: the
// pass writes the converted bytes, and makes up the missing header lines.
TEST_F(ConversionPass, WritesTheConvertersBytes) {
  const CommandTable table = decodeTable(table_).table;
  for (const std::string& program : programsOfEveryKind()) {
    SCOPED_TRACE(::testing::PrintToString(program.substr(0, 200)));
    const ConvertedProgram converted = convertProgram(table, program);
    const auto result = convert(program);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, converted.stopped ? testing::kTablesLoaded : testing::kDone);
    EXPECT_EQ(output(), withHeaderMadeUp(converted));
  }
}

// Fed all at once or a few bytes at a time, a byte at a time included, by
// the fast path or the plain rule: the same pieces, the same count.
TEST(ProgramConverter, GivesTheSameBytesHoweverTheProgramIsFed) {
  const CommandTable table = decodeTable(testing::tableFileBytes({{"Disp", "AFF"}, {"Text", "Texto"}, {"ab", "b"}})).table;
  for (const TranslatorMode mode : kModes) {
    ProgramConverter converter(table, {mode});
    for (const std::string& program : programsOfEveryKind()) {
      SCOPED_TRACE(::testing::PrintToString(program.substr(0, 200)));
      const ConvertedProgram whole = convertProgram(table, program);
      const std::size_t most = program.size() <= 400 ? program.size() + 1 : 3;
      for (std::size_t piece = 0; piece <= most; ++piece) {
        const std::size_t size = program.size() <= 400 || piece == 0 ? piece : std::size_t{1} << (4 * piece);
        const ConvertedProgram fed = streamed(converter, program, size);
        EXPECT_EQ(fed.bytes, whole.bytes) << size;
        EXPECT_EQ(fed.lines, whole.lines) << size;
        EXPECT_EQ(fed.stopped, whole.stopped) << size;
      }
    }
  }
}

// Random programs of header lines, words, line ends, zero bytes, Ctrl-Z
// and stop markers, against the naive reading of the whole conversion.
TEST(ProgramConverter, ConvertsRandomProgramsAsTheReferenceDoes) {
  const CommandTable table =
      decodeTable(testing::tableFileBytes({{"Disp", "AFF"}, {"ab", "b"}, {"isp", "I"}, {"b\r", "X"}})).table;
  ProgramConverter converter(table);
  std::mt19937 random(25);
  const std::string pieces[] = {"Disp", "ab", " ", "\r\n", "\r\n", "\r", "\n", "\0"s, "\\STOP92\\", "x", "isp"};
  for (int round = 0; round < 400; ++round) {
    std::string program;
    const std::size_t length = random() % 200;
    while (program.size() < length) program += pieces[random() % std::size(pieces)];
    if (random() % 8 == 0) program.insert(random() % (program.size() + 1), 1, '\x1A');
    SCOPED_TRACE(::testing::PrintToString(program));
    const ConvertedProgram converted = streamed(converter, program, 1 + random() % 16);
    EXPECT_EQ(withHeaderMadeUp(converted), testing::referenceConversion(program, table).value());
    EXPECT_EQ(converted.bytes, convertProgram(table, program, {TranslatorMode::Plain}).bytes);
  }
}

// What the converter tells of a program: its lines, the stop marker, a
// Ctrl-Z, and the last header line for a caller that makes up the rest.
TEST(ProgramConverter, TellsHowTheProgramEnded) {
  struct Case {
    std::string program;
    std::size_t lines;
    bool stopped;
    bool atCtrlZ;
    std::string lastHeaderLine;
  };
  const Case cases[] = {
      {"", 0, false, false, ""},
      {"\x1A", 0, false, true, ""},
      {"A\r\nB", 2, false, false, "B"},
      {"A\r\nB\x1A" "C\r\n", 2, false, true, "B"},
      {kProgramHeader, 5, false, false, "()"},
      {kProgramHeader + "x\r\ny", 7, false, false, "()"},
      {kProgramHeader + "x\r\n\\STOP92\\\r\ny\r\n", 7, true, false, "()"},
      {kProgramHeader + "x\r\n\\STOP92\\\x1A", 7, true, false, "()"},
  };
  const CommandTable table = decodeTable(testing::tableFileBytes({{"Disp", "AFF"}})).table;
  ProgramConverter converter(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.program));
    converter.restart();
    converter.feed(c.program);
    converter.finish();
    while (converter.next()) {
    }
    EXPECT_TRUE(converter.ended());
    EXPECT_EQ(converter.lines(), c.lines);
    EXPECT_EQ(converter.stopped(), c.stopped);
    EXPECT_EQ(converter.endedAtCtrlZ(), c.atCtrlZ);
    EXPECT_EQ(converter.lastHeaderLine(), c.lastHeaderLine);
    EXPECT_EQ(converter.inHeader(), c.lines < kHeaderLines);
  }
  EXPECT_THROW(ProgramConverter(table, {TranslatorMode::Fast, WordRule::WholeWords}), std::invalid_argument);
}

}  // namespace
}  // namespace wordswap
