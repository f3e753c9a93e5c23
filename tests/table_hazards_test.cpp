// The hazards check of a table held to the translation rule: which pairs of entries harm programs, in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

#include "conversion/table_hazards.h"
#include "conversion/translation_rule.h"
#include "support/table_fixture.h"

namespace wordswap {
namespace {

// The plain table with some entries set.
CommandTable tableWith(std::initializer_list<std::pair<std::size_t, CommandPair>> entries) {
  CommandTable table = testing::plainTable();
  for (const auto& [entry, pair] : entries) {
    table[entry - 1] = pair;
  }
  return table;
}

std::vector<std::string> messagesOf(const std::vector<TableFinding>& findings) {
  std::vector<std::string> messages;
  for (const TableFinding& finding : findings) {
    messages.push_back(finding.message);
  }
  return messages;
}

TEST(TableHazards, NoneInAHarmlessTable) {
  EXPECT_TRUE(findTableHazards(tableWith({})).empty());
  // Equal words are never applied; an entry whose foreign word holds its
  // English word replaces each occurrence once.
  EXPECT_TRUE(findTableHazards(tableWith({{1, {"Lbl", "Lbl"}}, {2, {"Text", "Texto"}}})).empty());
}

TEST(TableHazards, EachHazardIsOneFindingNamingBothEntriesAndTheirWords) {
  const std::vector<TableFinding> findings = findTableHazards(tableWith({
      {10, {"Goto", "G1"}},
      {20, {"Goto", "G2"}},
      {30, {"If", "SI"}},
      {40, {"EndIf", "FINSI"}},
      {50, {"Pause", "Arr\xEAt"}},
      {60, {"Arr", "ARR"}},
  }));
  const std::vector<std::string> expected = {
      "entries 10 and 20: the same English word \"Goto\": \":Goto\" becomes \":G1\"",
      "entries 30 and 40: \"If\" (entry 30) occurs inside the later \"EndIf\" (entry 40), which it "
      "would change first: \":EndIf\" becomes \":EndSI\"",
      "entries 50 and 60: the foreign word \"Arr\\xEAt\" (entry 50) contains the later English word "
      "\"Arr\" (entry 60), which would change it again: \":Pause\" becomes \":ARR\\xEAt\"",
  };
  EXPECT_EQ(messagesOf(findings), expected);
  ASSERT_EQ(findings.size(), 3u);
  const std::pair<std::size_t, std::size_t> entries[] = {{10, 20}, {30, 40}, {50, 60}};
  for (std::size_t k = 0; k < findings.size(); ++k) {
    EXPECT_EQ(findings[k].entry, entries[k].first) << k;
    EXPECT_EQ(findings[k].other, entries[k].second) << k;
  }
  // The longer word first is safe.
  EXPECT_TRUE(findTableHazards(tableWith({{30, {"EndIf", "FINSI"}}, {40, {"If", "SI"}}})).empty());
}

// Such an entry replaces each occurrence once, its search going on after
// the foreign word it put in, and so converts word for word: it is a
// finding no more ("Text" to "Texto" is the natural Spanish word). A
// later entry whose English word its foreign word holds still is.
TEST(TableHazards, AForeignWordHoldingItsOwnEnglishWordIsNoHazardSinceItReplacesEachOccurrenceOnce) {
  for (const CommandPair& pair : {CommandPair{"Text", "Texto"}, CommandPair{"Disp", "xDispx"}}) {
    const CommandTable table = tableWith({{3, pair}, {4, {"Line", "LIN"}}});
    EXPECT_TRUE(findTableHazards(table).empty()) << pair.foreign;
    EXPECT_EQ(translateLine(":" + pair.english + " 1:Line:" + pair.english, table),
              ":" + pair.foreign + " 1:LIN:" + pair.foreign);
  }
  // A pair can do harm in two ways at once: both are named.
  EXPECT_EQ(messagesOf(findTableHazards(tableWith({{1, {"If", "EndIf"}}, {2, {"EndIf", "F"}}}))),
            (std::vector<std::string>{
                "entries 1 and 2: \"If\" (entry 1) occurs inside the later \"EndIf\" (entry 2), which it would "
                "change first: \":EndIf\" becomes \":EndF\"",
                "entries 1 and 2: the foreign word \"EndIf\" (entry 1) contains the later English word \"EndIf\" "
                "(entry 2), which would change it again: \":If\" becomes \":F\""}));
}

// Whether translating `line` with `first` before `second` changes the
// English word of `whole` as only its own entry should.
bool convertsWhole(const CommandPair& first, const CommandPair& second, const CommandPair& whole,
                   const std::string& line) {
  const CommandTable table = tableWith({{1, first}, {2, second}});
  std::string expected = line;
  expected.replace(expected.find(whole.english), whole.english.size(), whole.foreign);
  return translateLine(line, table) == expected;
}

// A word inside a longer one is no hazard, in either order, exactly where
// its guard row protects it inside the longer word as the longer word
// stands in a program, and the rule then converts the longer word whole.
TEST(TableHazards, GuardRowsProtectTheirPairsInEitherOrderAndNoOthers) {
  const struct {
    std::string shorter, longer;
    bool protects;
  } pairs[] = {
      {"cos", "cosh", true},      {"sin", "sinh", true},      {"tan", "tanh", true},      {"Cycle", "CyclePic", true},
      {"Disp", "DispG", true},    {"Disp", "DispHome", true}, {"Disp", "DispTbl", true},  {"Line", "LineHorz", true},
      {"Line", "LineTan", true},  {"Line", "LineVert", true}, {"rand", "randMat", true},  {"rand", "randNorm", true},
      {"rand", "randPoly", true}, {"Send", "SendCalc", true}, {"Send", "SendChat", true}, {"Text", "PxlText", true},
      {"Text", "PtText", false},  {"Line", "PxlLine", false}, {"Disp", "DispX", false},   {"Send", "Sender", false},
      {"rand", "operand", false}, {"Cycle", "Cycled", false}, {"cos", "arccos", false},   {"If", "EndIf", false},
      {"Get", "GetCalc", false},  {"In", "Input", false},     {"sin", "arcsin", false},   {"tan", "tan2", false},
      {"Disp", "xDisp", false},   {"cos", "coscosh", false},
  };
  for (const auto& [shorter, longer, protects] : pairs) {
    SCOPED_TRACE(shorter + " in " + longer);
    EXPECT_EQ(protectedInside(shorter, longer), protects);
    const CommandPair inner{shorter, "A1"};
    const CommandPair outer{longer, "A2"};
    EXPECT_EQ(orderHarms(inner, outer), !protects);
    EXPECT_FALSE(orderHarms(outer, inner));  // the longer word first is safe
    EXPECT_EQ(findTableHazards(tableWith({{1, inner}, {2, outer}})).size(), protects ? 0u : 1u);
    EXPECT_TRUE(findTableHazards(tableWith({{1, outer}, {2, inner}})).empty());
    EXPECT_EQ(convertsWhole(inner, outer, outer, "y:=" + longer + "(x)"), protects);
    EXPECT_TRUE(convertsWhole(outer, inner, outer, "y:=" + longer + "(x)"));
  }
  // In an inverse hyperbolic function, cos is protected by its row and
  // cosh by its own.
  EXPECT_EQ(translateLine("cosh\\^-1\\(x)", tableWith({{1, {"cos", "A1"}}, {2, {"cosh", "A2"}}})), "cosh\\^-1\\(x)");
}

// The other order of cos and cosh is no hazard either: there is no finding
// for an entry before its hyperbolic kin, and the rule converts both.
TEST(TableHazards, AHyperbolicFunctionBeforeItsKinIsNoHazard) {
  const CommandTable table = tableWith({{100, {"cosh", "C1"}}, {101, {"cos", "C2"}}});
  EXPECT_TRUE(findTableHazards(table).empty());
  EXPECT_EQ(translateLine("y:=cos(x)+cosh(x)", table), "y:=C2(x)+C1(x)");
  EXPECT_EQ(translateLine("y:=cosh(x)+cos(x)", table), "y:=C1(x)+C2(x)");
}

// An entry of two equal words is never applied, so it does not keep its
// word from an applied word inside it, in either order.
TEST(TableHazards, AWordInsideAWordThatAnEntryKeepsIsAHazardInEitherOrder) {
  const CommandPair kept{"EndIf", "EndIf"};
  const CommandPair applied{"If", "SI"};
  for (const bool keptFirst : {true, false}) {
    SCOPED_TRACE(keptFirst);
    const CommandTable table = keptFirst ? tableWith({{4, kept}, {9, applied}}) : tableWith({{4, applied}, {9, kept}});
    EXPECT_EQ(translateLine("EndIf", table), "EndSI");
    const std::vector<TableFinding> findings = findTableHazards(table);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].entry, 4u);
    EXPECT_EQ(findings[0].other, 9u);
    EXPECT_EQ(findings[0].message,
              keptFirst ? "entries 4 and 9: \"If\" (entry 9) occurs inside \"EndIf\" (entry 4), which that entry "
                          "keeps as it is, so entry 9 would change it in any order: \":EndIf\" becomes \":EndSI\""
                        : "entries 4 and 9: \"If\" (entry 4) occurs inside \"EndIf\" (entry 9), which that entry "
                          "keeps as it is, so entry 4 would change it in any order: \":EndIf\" becomes \":EndSI\"");
  }
  // Protected inside the kept word, or kept itself: no hazard.
  EXPECT_TRUE(findTableHazards(tableWith({{1, {"Disp", "D"}}, {2, {"DispG", "DispG"}}})).empty());
  EXPECT_TRUE(findTableHazards(tableWith({{1, {"If", "If"}}, {2, {"EndIf", "EndIf"}}})).empty());
}

// A foreign word that holds a later English word is a hazard unless the
// later word's guard row protects it inside the foreign word.
TEST(TableHazards, AForeignWordHoldingALaterWordIsAHazardUnlessProtectedThere) {
  EXPECT_TRUE(findTableHazards(tableWith({{1, {"Pause", "DispG"}}, {2, {"Disp", "D"}}})).empty());
  EXPECT_TRUE(findTableHazards(tableWith({{1, {"Pause", "PxlText"}}, {2, {"Text", "T"}}})).empty());
  EXPECT_EQ(messagesOf(findTableHazards(tableWith({{1, {"Pause", "xDisp"}}, {2, {"Disp", "D"}}}))),
            (std::vector<std::string>{"entries 1 and 2: the foreign word \"xDisp\" (entry 1) contains the later "
                                      "English word \"Disp\" (entry 2), which would change it again: \":Pause\" "
                                      "becomes \":xD\""}));
}

// Entries that each multiply what the one before put in make a line of one
// word grow without bound: the check gives up on the line past
// kMostBytesConverted and says so, instead of converting it to the end.
TEST(TableHazards, ALineThatGrowsWithoutBoundIsSaidToBecomeMore) {
  const CommandTable table = tableWith({{1, {"Pause", "BBBBBBBBBB"}}, {2, {"B", "CCCCCCCCCC"}}, {3, {"C", "DDDDDDDDDD"}},
                                        {4, {"D", "EEEEEEEEEE"}},     {5, {"E", "FFFFFFFFFF"}}, {6, {"F", "GGGGGGGGGG"}}});
  const std::vector<TableFinding> findings = findTableHazards(table);
  const auto first = std::find_if(findings.begin(), findings.end(),
                                  [](const TableFinding& finding) { return finding.entry == 1 && finding.other == 2; });
  ASSERT_NE(first, findings.end());
  EXPECT_TRUE(first->message.ends_with("\":Pause\" becomes more than 4096 bytes")) << first->message;
  EXPECT_EQ(first->converted, "");
  std::string words;
  const std::vector<Entry> entries = entriesThatApply(table, words);
  EXPECT_FALSE(applyEntriesWithin(":Pause", entries, kMostBytesConverted).has_value());
  const std::optional<std::string> whole = applyEntriesWithin(":Pause", entries, 2000000);
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(*whole == applyEntries(":Pause", entries));  // ":" and 1,000,000 G
  EXPECT_EQ(whole->size(), 1000001U);
}

// Where a word may stand decides what a guard row protects in it: a
// function of the guard pairs is followed by its call's "(" or its
// inverse, any other word by a separator. So cos is protected in the
// function cosh, but not in a command's foreign word "xcosh", which a
// later cos entry changes before the ":" that follows the command.
TEST(TableHazards, WhatFollowsAWordDecidesWhatItsGuardRowsProtectInIt) {
  EXPECT_TRUE(protectedInside("cos", "cosh"));
  EXPECT_FALSE(protectedInside("cos", "xcosh"));
  const CommandTable command = tableWith({{1, {"ClrIO", "xcosh"}}, {2, {"cos", "COS"}}});
  EXPECT_EQ(translateLine(":ClrIO:cos(x)", command), ":xCOSh:COS(x)");
  EXPECT_EQ(messagesOf(findTableHazards(command)),
            (std::vector<std::string>{"entries 1 and 2: the foreign word \"xcosh\" (entry 1) contains the later "
                                      "English word \"cos\" (entry 2), which would change it again: \":ClrIO\" "
                                      "becomes \":xCOSh\""}));
  // A function's foreign word stands before its call's "(".
  const CommandTable function = tableWith({{1, {"tan", "xcosh"}}, {2, {"cos", "COS"}}});
  EXPECT_EQ(translateLine(":tan(x)", function), ":xcosh(x)");
  EXPECT_TRUE(findTableHazards(function).empty());
}

// A word that its own guard row keeps in English where it starts a longer
// command (cosh in its inverse cosh\^-1\() stays so for every later
// entry: a later word inside it, unprotected there, changes it in any
// order. The same entry twice harms nothing.
TEST(TableHazards, AWordInsideOneThatItsGuardRowKeepsIsAHazardInEitherOrder) {
  for (const bool coshFirst : {true, false}) {
    SCOPED_TRACE(coshFirst);
    const CommandPair cosh{"cosh", "C"};
    const CommandPair os{"os", "OS"};
    const CommandTable table = coshFirst ? tableWith({{1, cosh}, {2, os}}) : tableWith({{1, os}, {2, cosh}});
    const std::vector<TableFinding> findings = findTableHazards(table);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].example, coshFirst ? ":cosh\\^-1\\(x)" : ":cosh(x)");
    EXPECT_EQ(findings[0].converted, coshFirst ? ":cOSh\\^-1\\(x)" : ":cOSh(x)");
  }
  EXPECT_EQ(messagesOf(findTableHazards(tableWith({{1, {"cosh", "C"}}, {2, {"os", "OS"}}}))),
            (std::vector<std::string>{"entries 1 and 2: \"os\" (entry 2) occurs inside \"cosh\" (entry 1), which its "
                                      "guard row keeps as it is before \"\\\\^-1\\\\(x)\", so entry 2 would change it "
                                      "in any order: \":cosh\\\\^-1\\\\(x)\" becomes \":cOSh\\\\^-1\\\\(x)\""}));
  EXPECT_TRUE(findTableHazards(tableWith({{1, {"Goto", "G1"}}, {2, {"Goto", "G1"}}})).empty());
}

// The entry that puts in "Texto" ends nothing: a later entry sees the
// foreign word as any other, and changes it again.
TEST(TableHazards, ALaterWordInsideTextoIsAHazardSinceTextoEndsNothing) {
  const CommandTable table = tableWith({{1, {"Text", "Texto"}}, {2, {"Tex", "X"}}});
  EXPECT_EQ(translateLine(":Text", table), ":Xto");
  EXPECT_EQ(messagesOf(findTableHazards(table)),
            (std::vector<std::string>{"entries 1 and 2: the foreign word \"Texto\" (entry 1) contains the later "
                                      "English word \"Tex\" (entry 2), which would change it again: \":Text\" "
                                      "becomes \":Xto\""}));
}

}  // namespace
}  // namespace wordswap
