// Fuzz target: the whole-words translator against the plain reference of
// the tests, for any table and line, one line at a time and in a block;
// and, for tables whose foreign words hold no '"', no comment sign A9 and
// no backslash, the converted line's strings and comment are the line's.
//
// Input: a line and a table, as readLineAndTable reads them
// (fuzz/line_and_table.h).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/whole_word_translator.h"
#include "fuzz/check.h"
#include "fuzz/line_and_table.h"
#include "support/reference_whole_words.h"
#include "tables/command_table.h"

namespace {

// Whether a foreign word changes how the rest of a converted line reads.
bool changesTheReading(std::string_view foreign) {
  return foreign.find_first_of(std::string_view("\"\xA9\\", 3)) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const wordswap::fuzzing::LineAndTable input = wordswap::fuzzing::readLineAndTable(data, size);
  const std::string& line = input.line;
  const wordswap::CommandTable& table = input.table;
  const bool readingKept = std::none_of(table.begin(), table.end(), [](const wordswap::CommandPair& pair) {
    return changesTheReading(pair.foreign);
  });

  const std::string expected = wordswap::testing::referenceWholeWords(line, table);
  wordswap::WholeWordTranslator translator(table);
  FUZZ_CHECK(translator.translate(line) == expected);
  FUZZ_CHECK(translator.translate(std::string_view()).empty());
  FUZZ_CHECK(translator.translate(line) == expected);
  if (readingKept) {
    FUZZ_CHECK(wordswap::testing::stringsAndComments(expected) == wordswap::testing::stringsAndComments(line));
  }

  // The line twice in a block, as the lines of a read buffer.
  const std::string text = line + "\n" + line;
  const std::string_view lines[] = {std::string_view(text).substr(0, line.size()),
                                    std::string_view(text).substr(line.size() + 1)};
  const wordswap::WholeWordTranslator::Block block = translator.translateLines(lines, "\r\n");
  FUZZ_CHECK(block.lines == 2 && block.text == expected + "\r\n" + expected + "\r\n");
  return 0;
}
