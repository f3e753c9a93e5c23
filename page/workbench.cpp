/*
 * Holds one command table with a problem text for each entry, and lets that table be converted
 * with or saved only while every problem text is empty. Loading replaces the table and clears the
 * problems together; editing an entry updates its words and its problem together. Conversion first
 * drops the earlier output and marks, then picks the table or its reversal, converts, and marks
 * the result with the same table and rule. Expected failures come back as text rather than as
 * exceptions.
 */
#include "workbench.h"

#include <algorithm>
#include <exception>

#include "conversion/program_converter.h"
#include "conversion/table_check.h"
#include "conversion/word_rule.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap::page {
namespace {

WordRule ruleOf(bool wholeWords) { return wholeWords ? WordRule::WholeWords : WordRule::Table; }

bool validEntry(int entry) { return entry >= 1 && entry <= static_cast<int>(kCommandCount); }

}  // namespace

std::string Workbench::useTable(const std::string& name, const std::string& bytes) {
  // Filled apart from table_, so a return on bad input leaves the table in use and its entry
  // problems untouched.
  CommandTable table;
  if (namesTableText(name)) {
    ParsedText parsed = parseTableText(bytes);
    if (!parsed.errors.empty()) {
      std::string problems;
      for (const TextError& error : parsed.errors) {
        problems += describeTextError(error) + "\n";
      }
      // Drops the last newline; the error list is not empty here, so there is a character to
      // remove.
      problems.pop_back();
      return problems;
    }
    table = std::move(parsed.table);
  } else {
    DecodedTable decoded = decodeTable(bytes);
    if (!decoded.faults.empty()) return "damaged table: " + decoded.faults.front().refusal;
    table = std::move(decoded.table);
  }
  table_ = std::move(table);
  // The old problems belonged to the replaced table; left in place, they would block the new one.
  std::fill(entryProblems_.begin(), entryProblems_.end(), std::string());
  return "";
}

std::string Workbench::english(int entry) const { return validEntry(entry) ? table_[entry - 1].english : ""; }
std::string Workbench::foreign(int entry) const { return validEntry(entry) ? table_[entry - 1].foreign : ""; }

std::string Workbench::setEntry(int entry, const std::string& english, const std::string& foreign) {
  if (!validEntry(entry)) return "no such entry";
  CommandPair& pair = table_[entry - 1];
  // The words are stored even when they have a problem, so the entry reads back as typed; the
  // recorded problem is what blocks converting and saving until a later edit clears it.
  pair.english = english;
  pair.foreign = foreign;
  entryProblems_[entry - 1] = entryWordsProblem(pair);
  return entryProblems_[entry - 1];
}

std::string Workbench::tableProblem() const {
  for (std::size_t k = 0; k < kCommandCount; ++k) {
    // Only the first problem is named, counted from 1: index 11 is reported as "entry 12: ".
    if (!entryProblems_[k].empty()) return "entry " + std::to_string(k + 1) + ": " + entryProblems_[k];
  }
  return "";
}

std::vector<Finding> Workbench::findings(bool wholeWords) const {
  std::vector<Finding> found;
  for (TableFinding& finding : checkTable(table_, ruleOf(wholeWords))) {
    found.push_back({static_cast<int>(finding.entry), static_cast<int>(finding.other), std::move(finding.message)});
  }
  return found;
}

std::vector<std::string> Workbench::reversedFindings(bool wholeWords) const {
  std::vector<std::string> found;
  const WordRule rule = ruleOf(wholeWords);
  for (TableFinding& finding : checkTable(reversedUnder(table_, rule), rule)) {
    found.push_back(std::move(finding.message));
  }
  return found;
}

std::string Workbench::tableFile() const { return tableProblem().empty() ? encodeTable(table_) : ""; }
std::string Workbench::tableText() const { return tableProblem().empty() ? formatTableText(table_) : ""; }

ConversionSummary Workbench::convert(const std::string& program, bool wholeWords, bool back) {
  output_.clear();
  marks_ = {};
  if (std::string problem = tableProblem(); !problem.empty()) return {"the table cannot be used: " + problem, ""};
  try {
    return convertWith(program, wholeWords, back);
  } catch (const std::exception& failure) {
    // convertWith may already have stored output_ when marking throws, so both are cleared again
    // to leave no bytes without their marks.
    output_.clear();
    marks_ = {};
    return {std::string("the conversion failed: ") + failure.what(), ""};
  }
}

ConversionSummary Workbench::convertWith(const std::string& program, bool wholeWords, bool back) {
  ConversionChoice choice;
  choice.rule = ruleOf(wholeWords);
  const CommandTable reversed = back ? reversedUnder(table_, choice.rule) : CommandTable();
  // A reference into either table; `reversed` is a named local so that it outlives both the
  // conversion and the marking.
  const CommandTable& table = back ? reversed : table_;
  ConvertedProgram converted = convertProgram(table, program, choice);
  if (converted.lines < kHeaderLines) {
    return {"not a TI-89 text program: it has " + std::to_string(converted.lines) +
                (converted.lines == 1 ? " line" : " lines") + ", fewer than its 5 header lines",
            ""};
  }
  // Stored before marking, because the marks are places in these bytes.
  output_ = std::move(converted.bytes);
  marks_ = marksOfProgram(table, program, output_, converted.stopped, choice.rule);
  return {"", countLine(marks_, !wholeWords)};
}

}  // namespace wordswap::page
