// Fuzz target: the whole-words translator against the plain reference of
// the tests, for any table and line, one line at a time and in a block;
// and, for tables whose foreign words hold no '"', no comment sign A9 and
// no backslash, the converted line's strings and comment are the line's.
//
// Input: the first byte is a separator; the rest, split at it, is the line
// and then pairs of English and foreign words for entries 1, 2, ... in order
// (words cut to 126 characters, at most 273 entries).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/whole_word_translator.h"
#include "fuzz/check.h"
#include "support/reference_whole_words.h"
#include "tables/command_table.h"

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = text.find(separator);
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

// Whether a foreign word changes how the rest of a converted line reads.
bool changesTheReading(std::string_view foreign) {
  return foreign.find_first_of(std::string_view("\"\xA9\\", 3)) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = static_cast<char>(data[0]);
  const std::vector<std::string_view> fields =
      split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), separator);

  const std::string line(fields[0]);
  wordswap::CommandTable table{};
  bool readingKept = true;
  for (std::size_t n = 0; n < wordswap::kCommandCount && 2 * n + 1 < fields.size(); ++n) {
    table[n].english = std::string(fields[2 * n + 1].substr(0, wordswap::kMaxWordLength));
    if (2 * n + 2 < fields.size()) {
      table[n].foreign = std::string(fields[2 * n + 2].substr(0, wordswap::kMaxWordLength));
    }
    readingKept = readingKept && !changesTheReading(table[n].foreign);
  }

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
