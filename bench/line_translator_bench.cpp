// Benchmarks: the prepared line translator on typical program lines, on a long line packed with one command
// word, and on lines without any command word, with a full table of 273 real command names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/line_translator.h"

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

}  // namespace

BENCHMARK(typicalLines);
BENCHMARK(packedLine);
BENCHMARK(shortLineWithoutCommandWords);
BENCHMARK(longLineWithoutCommandWords);

BENCHMARK_MAIN();
