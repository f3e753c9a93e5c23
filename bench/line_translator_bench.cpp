// Benchmarks: the prepared line translator on typical program lines, on a long line packed with one command
// word, and on lines without any command word, with a full table of 273 real command names; and the cost of
// preparing a translator for the French sample table before the first lines of a real-size program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/line_translator.h"
#include "tables/table_file.h"

namespace {

using wordswap::CommandTable;
using wordswap::LineTranslator;

// 273 command names, longest first, so that a word holding another is
// translated before the word it holds. The foreign word is the name with
// its letter case turned over and "_fr" after it.
CommandTable benchTable() {
  std::ifstream in(WORDSWAP_BENCH_NAMES);
  std::vector<std::string> names;
  for (std::string name; std::getline(in, name);) {
    if (!name.empty()) names.push_back(name);
  }
  if (names.size() != wordswap::kCommandCount) throw std::runtime_error("the bench needs 273 command names");
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  CommandTable table;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string foreign = names[i];
    for (char& c : foreign) {
      const auto u = static_cast<unsigned char>(c);
      c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    table[i] = {names[i], foreign + "_fr"};
  }
  return table;
}

const CommandTable& table() {
  static const CommandTable t = benchTable();
  return t;
}

const std::vector<std::string> kTypicalLines = {
    ":game()",
    ":Prgm",
    ":Local a,b,c,score",
    ":ClrIO:ClrHome",
    ":Disp \"Welcome to the game\"",
    ":Input \"How many rounds\",n",
    ":For i,1,n",
    ":  randNorm(0,1)->r",
    ":  Output 10*i,20,sin(r)+cos(r)",
    ":  If r>0 Then",
    ":    PxlText \"Hit\",10,20",
    ":    score+1->score",
    ":  Else",
    ":    Text \"Miss\"",
    ":  EndIf",
    ":  Pause",
    ":EndFor",
    ":Disp \"Score: \"&string(score)",
    ":Request \"Name\",nm:Lbl top",
    ":EndPrgm",
};

// Translates each of `lines` per iteration, as the conversion pass does.
void translateEach(benchmark::State& state, const std::vector<std::string>& lines) {
  LineTranslator translator(table());
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  std::string work;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      work.assign(line);
      translator.translate(work);
      benchmark::DoNotOptimize(work.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(bytes),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

std::string repeated(std::string_view piece, std::size_t length) {
  std::string line;
  while (line.size() < length) line += piece;
  line.resize(length);
  return line;
}

void typicalLines(benchmark::State& state) { translateEach(state, kTypicalLines); }
void packedLine(benchmark::State& state) { translateEach(state, {repeated("Disp ", 30000)}); }
void shortLineWithoutCommandWords(benchmark::State& state) {
  translateEach(state, {":1+2*3-(4/5)^6.7,89->q:{1,2,3}->w:[[1,2][3,4]]->m:"});
}
void longLineWithoutCommandWords(benchmark::State& state) {
  translateEach(state, {repeated(":1+2*3-(4/5)^6.7,89->q", 30000)});
}

// The French sample table as the build makes it.
const CommandTable& frenchTable() {
  static const CommandTable t = [] {
    std::ifstream in(WORDSWAP_BENCH_TABLE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) throw std::runtime_error("the bench needs " WORDSWAP_BENCH_TABLE);
    return wordswap::decodeTable(bytes).table;
  }();
  return t;
}

// A program of about 20 KB of typical lines, ended with CR LF, and the
// spans of its lines.
struct Program {
  std::string text;
  std::vector<std::string_view> lines;
};

const Program& twentyKilobyteProgram() {
  static const Program program = [] {
    Program made;
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; made.text.size() < 20000; ++k) {
      starts.push_back(made.text.size());
      made.text += kTypicalLines[k % kTypicalLines.size()] + "\r\n";
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
      made.lines.push_back(std::string_view(made.text).substr(starts[k], kTypicalLines[k % kTypicalLines.size()].size()));
    }
    return made;
  }();
  return program;
}

// Preparing a translator for a real table, alone.
void preparation(benchmark::State& state) {
  const CommandTable& table = frenchTable();
  for (auto _ : state) {
    LineTranslator translator(table);
    benchmark::DoNotOptimize(&translator);
  }
}

// Translates a real-size program as the conversion pass does.
void translateProgram(LineTranslator& translator, const Program& program) {
  std::span<const std::string_view> lines(program.lines);
  while (!lines.empty()) {
    const LineTranslator::Block block = translator.translateLines(lines, "\r\n");
    lines = lines.subspan(block.lines);
    benchmark::DoNotOptimize(block.text.data());
  }
}

// Preparing a translator and translating a real-size program with it: what
// a run spends in the translator. Less the time of realSizeProgram, what the
// translator spends before its work.
void preparationAndARealSizeProgram(benchmark::State& state) {
  const CommandTable& table = frenchTable();
  for (auto _ : state) {
    LineTranslator translator(table);
    translateProgram(translator, twentyKilobyteProgram());
  }
}

// The same program with a translator that has seen it before: the work.
void realSizeProgram(benchmark::State& state) {
  LineTranslator translator(frenchTable());
  translateProgram(translator, twentyKilobyteProgram());
  for (auto _ : state) translateProgram(translator, twentyKilobyteProgram());
}

}  // namespace

BENCHMARK(preparation)->Unit(benchmark::kMicrosecond);
BENCHMARK(preparationAndARealSizeProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK(realSizeProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK(typicalLines);
BENCHMARK(packedLine);
BENCHMARK(shortLineWithoutCommandWords);
BENCHMARK(longLineWithoutCommandWords);

BENCHMARK_MAIN();
