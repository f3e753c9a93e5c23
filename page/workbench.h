// The page's side of wordswap: the table in use, loaded, chosen or edited, its findings, and programs converted with
// it into the language or back to English, with what the conversion did.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_marks.h"
#include "tables/command_table.h"

namespace wordswap::page {

// A finding of the check, placed by its entries (numbers from 1; `other`
// 0 when it concerns one entry); its message is the table tool's, with the
// line it harms and what the conversion makes of it where the check says.
struct Finding {
  int entry = 0;
  int other = 0;
  std::string message;
};

// How a program came out: `refusal` says why it was not converted, in the
// command line's words; otherwise `countLine` says what was done.
struct ConversionSummary {
  std::string refusal;
  std::string countLine;
};

class Workbench {
 public:
  // The table of a table file (the name tells: one ending in ".txt", in
  // any letter case, is a table text, as for the table tool) taken for use;
  // "" then, else why it cannot be used, one problem a line, and the table
  // in use stays.
  std::string useTable(const std::string& name, const std::string& bytes);

  // The words of entry `entry` (from 1) of the table in use.
  std::string english(int entry) const;
  std::string foreign(int entry) const;
  // Both words of an entry set, as typed: "" when both are words a table
  // file can hold, else what is wrong with them ("empty foreign word").
  std::string setEntry(int entry, const std::string& english, const std::string& foreign);
  // What keeps the table from being used or saved ("entry 12: empty
  // foreign word"), or "".
  std::string tableProblem() const;

  // What the check finds in the table in use, as wordswap-table check
  // finds it; with `wholeWords`, what matters under that rule.
  std::vector<Finding> findings(bool wholeWords) const;
  // What the reversed table holds that no order makes safe, as
  // wordswap-table reverse names it.
  std::vector<std::string> reversedFindings(bool wholeWords) const;

  // The table file of the table in use (69,888 bytes) and its text, for
  // saving; empty when tableProblem() is not.
  std::string tableFile() const;
  std::string tableText() const;

  // A program converted with the table in use, or with the reversed table
  // when `back`; the converted bytes and the marks stay until the next
  // conversion.
  ConversionSummary convert(const std::string& program, bool wholeWords, bool back);
  const std::string& output() const { return output_; }
  const ProgramMarks& marks() const { return marks_; }

 private:
  ConversionSummary convertWith(const std::string& program, bool wholeWords, bool back);

  CommandTable table_;
  std::vector<std::string> entryProblems_ = std::vector<std::string>(kCommandCount);
  std::string output_;
  ProgramMarks marks_;
};

}  // namespace wordswap::page
