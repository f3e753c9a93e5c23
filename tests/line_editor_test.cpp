// The line editor's key table: what every key does to the answer line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/console/line_editor.h"

namespace wordswap {
namespace {

// Sends keys through applyKey and checks the outcome it returns along with the text, cursor and
// insert mode it leaves in the AnswerLine. The tables of KeyCase rows go through expectKeyCases,
// which gives each row a fresh line, so rows can be added or reordered freely. The last test
// instead sends a run of keys through one line, so each key meets the state the previous one left.
// Control keys are built by keeping a letter's low five bits: ctrl('H') is 0x48 & 0x1F = 8, and
// ctrl('I') equals '\t'.
constexpr Key ctrl(char c) { return c & 0x1F; }
// The same code as ctrl('['), since 0x5B & 0x1F is 0x1B.
constexpr Key kEsc = 0x1B;

// Rows fill these fields by position, so a field added or moved here must be matched in every row.
struct KeyCase {
  const char* name;
  std::string text;  // the answer line before the key
  // A byte index from 0 up to text.size(); the latter stands after the last character, where
  // typing appends.
  std::size_t cursor;
  bool insertMode;
  Key key;
  KeyOutcome outcome;
  std::string textAfter;
  std::size_t cursorAfter;
  bool insertAfter;
};

void expectKeyCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    AnswerLine line{c.text, c.cursor, c.insertMode};
    // Must come before the checks below, as applyKey changes the line in place. EXPECT rather than
    // ASSERT lets the remaining checks and rows run after a mismatch.
    EXPECT_EQ(applyKey(line, c.key), c.outcome) << c.name;
    EXPECT_EQ(line.text, c.textAfter) << c.name;
    EXPECT_EQ(line.cursor, c.cursorAfter) << c.name;
    EXPECT_EQ(line.insertMode, c.insertAfter) << c.name;
  }
}

const KeyOutcome E = KeyOutcome::Edited;

// The limit is on length, not on typing: overwriting at 0 in a full line keeps 255 bytes and
// succeeds, while inserting there or typing at cursor 255 would make 256 and beeps.
TEST(LineEditorKeys, CharactersOverwriteOrInsertUpTo255) {
  const std::string full(255, 'a');
  expectKeyCases({
      {"type at end", "ab", 2, false, 'c', E, "abc", 3, false},
      {"overwrite", "abc", 1, false, 'X', E, "aXc", 2, false},
      {"insert", "abc", 1, true, 'X', E, "aXbc", 2, true},
      {"Ctrl-Z is a character", "", 0, false, ctrl('Z'), E, "\x1A", 1, false},
      {"Ctrl-A is a character", "", 0, false, ctrl('A'), E, "\x01", 1, false},
      {"code 127", "", 0, false, 127, E, "\x7F", 1, false},
      {"code 200", "", 0, false, 200, E, "\xC8", 1, false},
      {"256th character", full, 255, false, 'b', KeyOutcome::Beep, full, 255, false},
      {"256th inserted", full, 0, true, 'b', KeyOutcome::Beep, full, 0, true},
      {"overwrite in a full line", full, 0, false, 'b', E, "b" + full.substr(1), 1, false},
  });
}

// Rows that start in insert mode show which keys end it: cursor moves, Enter and even the ignored
// line feed do, while Backspace, Del, Tab and F1 keep it. Edited is also the outcome when nothing
// changes, as for Left at the start.
TEST(LineEditorKeys, EditingKeysAndTheirControlTwins) {
  const std::string full(255, 'a');
  // Words start at 0, 4 and 9 and the text ends at 14, which are the stops expected of the word
  // moves.
  const std::string words = "one two  three";
  // Tab fills with blanks up to the next multiple of 8: five from cursor 3. From 250 it would
  // reach 256, so it beeps and adds none.
  expectKeyCases({
      {"Enter", "ab", 1, true, '\r', KeyOutcome::Enter, "ab", 1, false},
      {"Ctrl-C", "ab", 1, true, ctrl('C'), KeyOutcome::Break, "ab", 1, false},
      {"Ctrl-Break", "ab", 1, true, key::Break, KeyOutcome::Break, "ab", 1, false},
      {"Backspace", "abc", 3, false, ctrl('H'), E, "ab", 2, false},
      {"Backspace inside", "abc", 2, true, ctrl('H'), E, "ac", 1, true},
      {"Backspace at start", "abc", 0, false, ctrl('H'), E, "bc", 0, false},
      {"Backspace on nothing", "", 0, false, ctrl('H'), E, "", 0, false},
      {"Del", "abc", 1, true, key::Delete, E, "ac", 1, true},
      {"Del at end", "abc", 3, false, key::Delete, E, "abc", 3, false},
      {"Left", "abc", 2, true, key::Left, E, "abc", 1, false},
      {"Ctrl-]", "abc", 2, false, ctrl(']'), E, "abc", 1, false},
      {"Left at start", "abc", 0, false, key::Left, E, "abc", 0, false},
      {"Right", "abc", 1, true, key::Right, E, "abc", 2, false},
      {"Ctrl-\\ at end adds a space", "abc", 3, false, ctrl('\\'), E, "abc ", 4, false},
      {"Right at end of a full line", full, 255, false, key::Right, KeyOutcome::Beep, full, 255, false},
      {"Home", "abc", 2, true, key::Home, E, "abc", 0, false},
      {"Ctrl-K", "abc", 2, false, ctrl('K'), E, "abc", 0, false},
      {"End", "abc", 0, true, key::End, E, "abc", 3, false},
      {"Ctrl-N", "abc", 0, false, ctrl('N'), E, "abc", 3, false},
      {"Ctrl-Left from the end", words, 14, true, key::CtrlLeft, E, words, 9, false},
      {"Ctrl-B over blanks", words, 9, false, ctrl('B'), E, words, 4, false},
      {"Ctrl-B inside a word", words, 5, false, ctrl('B'), E, words, 4, false},
      {"Ctrl-B to the first word", words, 4, false, ctrl('B'), E, words, 0, false},
      {"Ctrl-Right", words, 0, true, key::CtrlRight, E, words, 4, false},
      {"Ctrl-F over two blanks", words, 4, false, ctrl('F'), E, words, 9, false},
      {"Ctrl-F from the last word", words, 10, false, ctrl('F'), E, words, 14, false},
      {"Ctrl-F: punctuation is no word", "a-b", 0, false, ctrl('F'), E, "a-b", 2, false},
      {"Ctrl-End", "abcdef", 2, true, key::CtrlEnd, E, "ab", 2, false},
      {"Ctrl-E", "abcdef", 0, false, ctrl('E'), E, "", 0, false},
      {"Esc", "abcdef", 3, true, kEsc, E, "", 0, false},
      {"Ctrl-U", "abcdef", 3, false, ctrl('U'), E, "", 0, false},
      {"Tab from the start", "", 0, false, ctrl('I'), E, "        ", 8, false},
      {"Tab to the next multiple of 8", "abc", 3, false, '\t', E, "abc     ", 8, false},
      {"Tab overwrites", "abcdefghij", 1, false, '\t', E, "a       ij", 8, false},
      {"Tab inserts", "abc", 1, true, '\t', E, "a       bc", 8, true},
      {"Tab past 255", std::string(250, 'a'), 250, false, '\t', KeyOutcome::Beep,
       std::string(250, 'a'), 250, false},
      {"Ins", "abc", 1, false, key::Insert, E, "abc", 1, true},
      {"Ctrl-R", "abc", 1, true, ctrl('R'), E, "abc", 1, false},
      {"Ctrl-T", "abc", 1, true, ctrl('T'), KeyOutcome::ToggleLabels, "abc", 1, true},
      {"line feed", "abc", 1, true, ctrl('J'), KeyOutcome::Ignored, "abc", 1, false},
      {"F1", "abc", 1, true, key::F1, KeyOutcome::Ignored, "abc", 1, true},
      {"F12", "abc", 1, true, key::F12, KeyOutcome::Ignored, "abc", 1, true},
  });
}

TEST(LineEditorKeys, KeysWithoutMeaningBeepAndChangeNothing) {
  // F12 itself is ignored without a beep, so F12 + 1 tests the code just past it. With -1 here and
  // 200 typed above, Key has to be signed and wider than a byte.
  const Key beeping[] = {ctrl('G'),      ctrl('L'),        ctrl('^'),        ctrl('_'),
                         0,              key::Up,          key::Down,        key::CtrlHome,
                         key::CtrlPageDown, key::PageUp,   key::PageDown,    key::CtrlPageUp,
                         key::Unknown,   key::F12 + 1,     -1};
  for (const Key k : beeping) {
    // A cursor inside the text and insert mode switched on let a stray move, edit or mode change
    // show up.
    AnswerLine line{"abc", 1, true};
    EXPECT_EQ(applyKey(line, k), KeyOutcome::Beep) << k;
    EXPECT_EQ(line.text, "abc") << k;
    EXPECT_EQ(line.cursor, 1U) << k;
    EXPECT_TRUE(line.insertMode) << k;
  }
}

TEST(LineEditorKeys, ATypedAnswerEditedOnTheWay) {
  AnswerLine line;
  // Typing gives "hlo"; two Lefts put the cursor at 1, and inserting "el" makes "hello". End moves
  // to 5 and leaves insert mode, then the two backspaces remove the added " x". The characters are
  // wrapped in Key because a braced list in a range-for needs a single element type.
  for (const Key k : {Key{'h'}, Key{'l'}, Key{'o'}, key::Left, key::Left, key::Insert, Key{'e'},
                      Key{'l'}, key::End, Key{' '}, Key{'x'}, ctrl('H'), ctrl('H')}) {
    applyKey(line, k);
  }
  EXPECT_EQ(line.text, "hello");
  EXPECT_EQ(line.cursor, 5U);
  EXPECT_FALSE(line.insertMode);
}

}  // namespace
}  // namespace wordswap
