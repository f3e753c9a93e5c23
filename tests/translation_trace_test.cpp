// The traced translation: the rule's result with the spans its replacements made and the words its guard rows kept, by
// hand-worked cases, against the rule on random tables, and on the French sample table.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/translation_rule.h"
#include "conversion/translation_trace.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/translator_tables.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

using testing::Entries;
using testing::tableOf;

TracedLine traced(std::string_view line, const CommandTable& table) {
  std::string words;
  const std::vector<Entry> entries = entriesThatApply(table, words);
  return LineTracer(entries).trace(line);
}

// The spans as the text they cover, "[FR_DISP]", so that a failure reads.
std::string shown(const std::string& text, const std::vector<LineSpan>& spans) {
  std::string out;
  std::size_t from = 0;
  for (const LineSpan& span : spans) {
    out += text.substr(from, span.start - from) + "[" + text.substr(span.start, span.end - span.start) + "]";
    from = span.end;
  }
  return out + text.substr(from);
}

std::vector<LineSpan> keptSpans(const TracedLine& line) {
  std::vector<LineSpan> spans;
  for (const KeptWord& word : line.kept) spans.push_back(word.span);
  return spans;
}

struct TraceCase {
  const char* what;
  Entries entries;
  std::string line;
  std::string replaced;              // the result, replaced spans in brackets
  std::string kept;                  // the result, kept words in brackets
  std::vector<std::string> reasons;  // of the kept words, in order
};

TEST(TranslationTrace, MarksWhatTheReplacementsPutInAndWhatTheRowsKept) {
  const std::vector<TraceCase> cases = {
      {"each replacement a span of its own, touching ones too",
       {{"Disp", "AFF"}, {"x", "X"}},
       ":Disp x:Dispx",
       ":[AFF] [X]:[AFF][X]",
       ":AFF X:AFFX",
       {}},
      {"a row keeps the longer command, the next occurrence is replaced",
       {{"Disp", "FR_DISP"}},
       ":DispG:Disp 1",
       ":DispG:[FR_DISP] 1",
       ":[Disp]G:FR_DISP 1",
       {"Disp kept: DispG is a longer command"}},
      {"a call's parenthesis left off, an inverse's escape closed",
       {{"cos", "FR_COS"}},
       "cosh(x)+cos\\^-1\\(y)+cos(z)",
       "cosh(x)+cos\\^-1\\(y)+[FR_COS](z)",
       "[cos]h(x)+[cos]\\^-1\\(y)+FR_COS(z)",
       {"cos kept: cosh is a longer command", "cos kept: cos\\^-1\\ is a longer command"}},
      {"the row that looks back",
       {{"Text", "TX"}},
       "PxlText 1,2:Text a",
       "PxlText 1,2:[TX] a",
       "Pxl[Text] 1,2:TX a",
       {"Text kept: PxlText is a longer command"}},
      {"a replacement changed again by a later entry is one span",
       {{"A", "BC"}, {"C", "DD"}},
       "A A",
       "[BDD] [BDD]",
       "BDD BDD",
       {}},
      {"a word formed across a foreign word's edge joins its span",
       {{"ab", "a"}},
       "xaabb",
       "xa[a]",
       "xaa",
       {}},
      {"a kept word that a later entry replaces is kept no more",
       {{"Disp", "D1"}, {"DispG", "DG"}},
       "DispG:Disp",
       "[DG]:[D1]",
       "DG:D1",
       {}},
      {"a longer command that a foreign word holds is not a kept word",
       {{"Stop", "DispG"}, {"Disp", "AFF"}},
       "Stop",
       "[DispG]",
       "DispG",
       {}},
      {"an empty foreign word leaves no span",
       {{"Disp", ""}},
       "a Disp b",
       "a  b",
       "a  b",
       {}},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandTable table = tableOf(c.entries);
    const TracedLine line = traced(c.line, table);
    EXPECT_EQ(line.text, translateLine(c.line, table));
    EXPECT_EQ(shown(line.text, line.replaced), c.replaced);
    EXPECT_EQ(shown(line.text, keptSpans(line)), c.kept);
    std::vector<std::string> reasons;
    for (const KeptWord& word : line.kept) reasons.push_back(word.reason);
    EXPECT_EQ(reasons, c.reasons);
  }
}

// An entry whose foreign word holds its English word, and the entries after
// it: each foreign word that the rule's result holds is one span.
TEST(TranslationTrace, MarksEveryForeignWordAfterOneThatHoldsItsEnglishWord) {
  const CommandTable table = tableOf({{"Text", "Texto"}, {"Disp", "DISP"}});
  for (const std::string line : {"Text a:Disp x:Text b", "Disp x:Text a:Text b"}) {
    SCOPED_TRACE(line);
    const TracedLine result = traced(line, table);
    ASSERT_EQ(result.text, translateLine(line, table));
    std::size_t words = 0;
    for (const std::string_view word : {"Texto", "DISP"}) {
      for (std::size_t at = result.text.find(word); at != std::string::npos; at = result.text.find(word, at + 1)) {
        ++words;
      }
    }
    EXPECT_EQ(result.replaced.size(), words);
    for (const LineSpan& span : result.replaced) {
      const std::string word = result.text.substr(span.start, span.end - span.start);
      EXPECT_TRUE(word == "Texto" || word == "DISP") << word;
    }
  }
}

// Spans in order, none empty or overlapping another, within the text.
void expectOrderedWithin(const std::vector<LineSpan>& spans, std::size_t size) {
  std::size_t end = 0;
  for (const LineSpan& span : spans) {
    ASSERT_GE(span.start, end);
    ASSERT_LT(span.start, span.end);
    end = span.end;
  }
  ASSERT_LE(end, size);
}

TEST(TranslationTrace, GivesTheRulesResultOnRandomTablesAndLines) {
  std::mt19937 random(20261231);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  int changed = 0;
  for (int t = 0; t < 400; ++t) {
    const std::vector<std::string>& words = testing::wordFamilies()[t % testing::wordFamilies().size()];
    const CommandTable table = testing::randomTable(words, pick);
    for (int l = 0; l < 30; ++l) {
      std::string line;
      for (std::size_t n = pick(14); n > 0; --n) line += pick(8) == 0 ? std::string(" :x") : words[pick(words.size())];
      const TracedLine result = traced(line, table);
      ASSERT_EQ(result.text, translateLine(line, table)) << "table " << t << ", line \"" << line << "\"";
      expectOrderedWithin(result.replaced, result.text.size());
      expectOrderedWithin(keptSpans(result), result.text.size());
      if (result.text != line) ++changed;
    }
  }
  EXPECT_GT(changed, 3000);
}

// With the sample table, whose foreign words hold no English word, every
// span is one foreign word, and every kept word is a word of a guard row.
// (A later entry may change what stands beside it: DispGraph keeps its
// Disp, and Graph may then be replaced.)
TEST(TranslationTrace, MarksEachForeignWordOfTheSampleTableOnce) {
  const ParsedText parsed = testing::parsedSampleTable("FRENCH");
  ASSERT_TRUE(parsed.errors.empty());
  std::vector<std::string> foreign;
  for (const CommandPair& pair : parsed.table) foreign.push_back(pair.foreign);
  std::mt19937 random(7);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::vector<std::string> extra = {"DispG", "PxlText", "cosh(", "cos\\^-1\\(", "(", ":", " ", "1", "x"};
  std::size_t kept = 0;
  for (int l = 0; l < 2000; ++l) {
    std::string line = ":";
    for (std::size_t n = 1 + pick(10); n > 0; --n) {
      line += pick(3) == 0 ? extra[pick(extra.size())] : parsed.table[pick(parsed.table.size())].english;
    }
    const TracedLine result = traced(line, parsed.table);
    ASSERT_EQ(result.text, translateLine(line, parsed.table));
    EXPECT_EQ(result.replaced.size(), result.replacements) << line;
    for (const LineSpan& span : result.replaced) {
      const std::string word = result.text.substr(span.start, span.end - span.start);
      EXPECT_NE(std::find(foreign.begin(), foreign.end(), word), foreign.end()) << word << " in " << line;
    }
    for (const KeptWord& word : result.kept) {
      const std::string english = result.text.substr(word.span.start, word.span.end - word.span.start);
      const GuardRow* row = guardRowFor(english);
      ASSERT_NE(row, nullptr) << english;
      EXPECT_TRUE(word.reason.starts_with(english + " kept: ")) << word.reason;
    }
    kept += result.kept.size();
  }
  EXPECT_GT(kept, 300U);
}

// A line of 30,000 bytes packed with one word: every occurrence a span,
// traced in about the rule's time.
TEST(TranslationTrace, TracesALongPackedLineWhole) {
  std::string line;
  while (line.size() < 30000) line += ":Disp DispG";
  const CommandTable table = tableOf({{"Disp", "FR_DISP"}, {":", ": "}});
  const TracedLine result = traced(line, table);
  EXPECT_EQ(result.text, translateLine(line, table));
  EXPECT_EQ(result.replaced.size(), 2 * (line.size() / 11));
  EXPECT_EQ(result.kept.size(), line.size() / 11);
}

}  // namespace
}  // namespace wordswap
