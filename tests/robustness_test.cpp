// Whole runs over random program files, damaged tables and random answer bytes: each ends by itself, soundly, leaving its inputs as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/reference_conversion.h"
#include "support/table_fixture.h"
#include "tables/table_file.h"

namespace wordswap::testing {
namespace {

constexpr int kRuns = 300;
constexpr unsigned kSeed = 20261222;

const std::vector<std::string> kWords = {
    "Disp", "DispG", "Text", "PxlText", "Line", "LineVert", "cos", "cosh(", "sin", "sinh", "tan(",
    "tanh", "Cycle", "CyclePic", "rand", "randNorm(", "Send", "SendChat", "If", "Then", "EndIf",
    "For", "EndFor", "Local", "\\STOP92\\", "\\stop92\\", "\"", ":", "(", ")", "\\^", " ", "x", "1"};
const std::vector<std::string> kForeign = {"AFF", "Texto", "Ligne", "COS", "Mostrar", "", "Si",
                                           "Alors", "Fin", "Pour", "a", "zz", "Envoyer"};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int percent) { return below(100) < percent; }
  char anyByte() { return static_cast<char>(below(256)); }
  const std::string& pick(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
  }

  // Lines of command words, blanks and now and then any byte, with CR LF,
  // CR, LF, zero bytes, Ctrl-Z and the stop marker among them.
  std::string program() {
    std::string bytes;
    const int lines = below(40);
    for (int i = 0; i < lines; ++i) {
      const int pieces = below(8);
      for (int p = 0; p < pieces; ++p) {
        bytes += chance(85) ? pick(kWords) : std::string(1, anyByte());
      }
      const int end = below(20);
      bytes += end < 15 ? "\r\n" : end < 17 ? "\r" : end < 19 ? "\n" : "";
    }
    if (chance(10)) bytes.insert(static_cast<std::size_t>(below(static_cast<int>(bytes.size()) + 1)), "\x1a");
    return bytes;
  }

  // A table of a few real entries (no foreign word holding its English
  // word), then damaged now and then: cut short, a byte changed, a length
  // of 0 or beyond 126; or no table at all.
  std::optional<std::string> table() {
    if (chance(5)) return std::nullopt;
    Entries entries;
    const int count = 1 + below(12);
    for (int i = 0; i < count; ++i) {
      const std::string& english = pick(kWords);
      std::string foreign = pick(kForeign);
      if (foreign.empty() || foreign.find(english) != std::string::npos) foreign = "Q" + std::to_string(i);
      if (english != "\\STOP92\\") entries.emplace_back(english, foreign);
    }
    std::string bytes = tableFileBytes(entries);
    const int damage = below(100);
    if (damage < 10) {
      bytes.resize(static_cast<std::size_t>(below(static_cast<int>(bytes.size()))));
    } else if (damage < 20) {
      bytes[static_cast<std::size_t>(below(static_cast<int>(bytes.size())))] = anyByte();
    } else if (damage < 25) {
      const std::size_t record = static_cast<std::size_t>(below(546)) * 128;
      bytes[record] = chance(50) ? '\0' : static_cast<char>(127 + below(129));
      bytes[record + 1] = '\0';
    }
    return bytes;
  }

  // The answers: the French menu number, or it after noise, or noise alone
  // (which may break, end early or choose another language).
  std::string answers() {
    const int kind = below(4);
    std::string noise;
    const int length = below(12);
    for (int i = 0; i < length; ++i) noise += chance(50) ? anyByte() : static_cast<char>('0' + below(10));
    if (kind < 2) return "2\r";
    if (kind == 2) return noise + "\r2\r";
    return noise;
  }

 private:
  std::mt19937 random_;
};

void runOne(int index) {
  SCOPED_TRACE("run " + std::to_string(index) + " of seed " + std::to_string(kSeed));
  Generator generate(kSeed + static_cast<unsigned>(index));
  ScratchDir dir;
  RunInputs inputs{dir.path(), "PROG.TXT", generate.program(), "FRENCH.bin", generate.table(), std::nullopt};
  dir.write(inputs.programName, inputs.programBytes);
  if (inputs.tableBytes) dir.write(inputs.tableName, *inputs.tableBytes);
  if (generate.chance(50)) {
    inputs.oldTemp = "an old temp.txt\r\n";
    dir.write("temp.txt", *inputs.oldTemp);
  }

  ProcessOptions options;
  options.args = {inputs.programName};
  options.input = generate.answers();
  options.workingDir = dir.path();
  options.timeout = std::chrono::seconds(20);
  const ProcessResult result = runProcess(wordswapExecutable(), options);

  const DecodedTable decoded = decodeTable(inputs.tableBytes ? *inputs.tableBytes : std::string());
  const std::optional<std::string> complete = referenceConversion(inputs.programBytes, decoded.table);
  expectSoundEnding(result, inputs, complete);
  if (result.exitStatus == 0 && result.output.find("*Break*") == std::string::npos) {
    EXPECT_TRUE(inputs.tableBytes && decoded.faults.empty()) << "converted with a missing or damaged table";
  }

  // Nothing but temp.txt is ever added to the folder.
  std::set<std::string> names = namesIn(dir.path());
  names.erase("temp.txt");
  std::set<std::string> expected{inputs.programName};
  if (inputs.tableBytes) expected.insert(inputs.tableName);
  EXPECT_EQ(names, expected);
}

TEST(Robustness, RandomProgramsTablesAndAnswersEndSoundly) {
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2U, 8U);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([t, threads] {
      for (int index = static_cast<int>(t); index < kRuns; index += static_cast<int>(threads)) runOne(index);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace
}  // namespace wordswap::testing
