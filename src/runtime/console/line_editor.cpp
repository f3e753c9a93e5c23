/*
 * Applies one key at a time to an answer line owned by the caller; nothing is remembered here
 * between keys. applyKey looks the key up in a constant table, performs the action found there on
 * the text and cursor, and returns an outcome that tells the caller whether to redraw, beep or
 * finish. Typed characters, tabs and a right move past the end all go through put, which applies
 * the length limit and the insert or overwrite mode. The cursor must lie between 0 and the text's
 * length on entry, and it is left within that range.
 */
#include "runtime/console/line_editor.h"

#include <algorithm>
#include <iterator>

namespace wordswap {
namespace {

// Keeps the low five bits, so 'M' (0x4D) gives 0x0D and ']' (0x5D) gives 0x1D.
constexpr Key ctrl(char c) { return c & 0x1F; }

enum class Action {
  Type,
  Enter,
  Break,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  EraseToEnd,
  EraseAll,
  Tab,
  ToggleInsert,
  ToggleLabels,
  Ignore,
  Beep,
};

struct KeyBinding {
  Key key;
  Action action;
  bool restoresOverwrite;
};

// Every key with a meaning of its own. Every other character code (printable
// or not, Ctrl-Z among them) is typed into the answer; every other key above
// the character range beeps.
constexpr KeyBinding kKeyTable[] = {
    {ctrl('M'), Action::Enter, true},
    {ctrl('C'), Action::Break, true},
    {key::Break, Action::Break, true},
    {ctrl('H'), Action::Backspace, false},
    {key::Delete, Action::Delete, false},
    {key::Left, Action::Left, true},
    {ctrl(']'), Action::Left, true},
    {key::Right, Action::Right, true},
    {ctrl('\\'), Action::Right, true},
    {key::Home, Action::Home, true},
    {ctrl('K'), Action::Home, true},
    {key::End, Action::End, true},
    {ctrl('N'), Action::End, true},
    {key::CtrlLeft, Action::WordLeft, true},
    {ctrl('B'), Action::WordLeft, true},
    {key::CtrlRight, Action::WordRight, true},
    {ctrl('F'), Action::WordRight, true},
    {key::CtrlEnd, Action::EraseToEnd, true},
    {ctrl('E'), Action::EraseToEnd, true},
    {0x1B, Action::EraseAll, true},  // Esc
    {ctrl('U'), Action::EraseAll, true},
    {ctrl('I'), Action::Tab, false},
    {key::Insert, Action::ToggleInsert, false},
    {ctrl('R'), Action::ToggleInsert, false},
    {ctrl('T'), Action::ToggleLabels, false},
    {ctrl('J'), Action::Ignore, true},
    {ctrl('G'), Action::Beep, false},
    {ctrl('L'), Action::Beep, false},
    {ctrl('^'), Action::Beep, false},
    {ctrl('_'), Action::Beep, false},
    {0, Action::Beep, false},
};

constexpr int kTabWidth = 8;

// The table is searched first, since its control codes also lie in 0-255 and would otherwise be
// typed. Function keys are silently ignored; what remains, such as Up, Unknown or a negative
// value, beeps.
KeyBinding bindingFor(Key key) {
  const auto* found = std::find_if(std::begin(kKeyTable), std::end(kKeyTable),
                                   [key](const KeyBinding& binding) { return binding.key == key; });
  if (found != std::end(kKeyTable)) {
    return *found;
  }
  if (key >= 0 && key <= 0xFF) {
    return {key, Action::Type, false};
  }
  if (key >= key::F1 && key <= key::F12) {
    return {key, Action::Ignore, false};
  }
  return {key, Action::Beep, false};
}

// ASCII letters and digits only: bytes above 127 separate words, as spaces and punctuation do.
bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// How much longer the answer gets when `count` characters are put at the cursor.
std::size_t growthOfPutting(const AnswerLine& line, std::size_t count) {
  if (line.insertMode) {
    return count;
  }
  // Only characters from the cursor on can be overwritten: with 10 characters, cursor 8 and count
  // 5, two are replaced and the answer grows by 3. A cursor beyond the text would make the
  // unsigned subtraction wrap.
  const std::size_t overwritten = std::min(count, line.text.size() - line.cursor);
  return count - overwritten;
}

// Puts the characters at the cursor in the current mode, all or none.
KeyOutcome put(AnswerLine& line, std::size_t count, char c) {
  // Checked before anything is changed, so a refused key leaves no partial edit. A full answer can
  // still be overwritten, as its growth is 0.
  if (line.text.size() + growthOfPutting(line, count) > kMaxAnswerLength) {
    return KeyOutcome::Beep;
  }
  for (std::size_t i = 0; i < count; ++i, ++line.cursor) {
    // Overwriting turns into appending once the cursor reaches the end.
    if (!line.insertMode && line.cursor < line.text.size()) {
      line.text[line.cursor] = c;
    } else {
      line.text.insert(line.cursor, 1, c);
    }
  }
  return KeyOutcome::Edited;
}

// Skips separators, then the word before them: in "ab, cd" the cursor goes from 4 to 2, then to 0.
void moveWordLeft(AnswerLine& line) {
  while (line.cursor > 0 && !isWordCharacter(line.text[line.cursor - 1])) {
    --line.cursor;
  }
  while (line.cursor > 0 && isWordCharacter(line.text[line.cursor - 1])) {
    --line.cursor;
  }
}

// Leaves the current word, then skips separators: in "ab, cd" from 0 to 2, then to 4, or to the
// end when no word follows.
void moveWordRight(AnswerLine& line) {
  const std::size_t length = line.text.size();
  while (line.cursor < length && isWordCharacter(line.text[line.cursor])) {
    ++line.cursor;
  }
  while (line.cursor < length && !isWordCharacter(line.text[line.cursor])) {
    ++line.cursor;
  }
}

KeyOutcome perform(AnswerLine& line, Action action, Key key) {
  switch (action) {
    case Action::Type:
      return put(line, 1, static_cast<char>(static_cast<unsigned char>(key)));
    case Action::Enter:
      return KeyOutcome::Enter;
    case Action::Break:
      return KeyOutcome::Break;
    case Action::Backspace:
      // Stepping back first makes the erase below take the character left of the cursor; at 0
      // there is no step, and the character under the cursor goes.
      if (line.cursor > 0) {
        --line.cursor;
      }
      if (line.cursor < line.text.size()) {
        line.text.erase(line.cursor, 1);
      }
      return KeyOutcome::Edited;
    case Action::Delete:
      if (line.cursor < line.text.size()) {
        line.text.erase(line.cursor, 1);
      }
      return KeyOutcome::Edited;
    case Action::Left:
      if (line.cursor > 0) {
        --line.cursor;
      }
      return KeyOutcome::Edited;
    case Action::Right:
      if (line.cursor < line.text.size()) {
        ++line.cursor;
        return KeyOutcome::Edited;
      }
      // At the end, moving right lengthens the answer by a space, so it can beep at the length
      // limit.
      return put(line, 1, ' ');
    case Action::Home:
      line.cursor = 0;
      return KeyOutcome::Edited;
    case Action::End:
      line.cursor = line.text.size();
      return KeyOutcome::Edited;
    case Action::WordLeft:
      moveWordLeft(line);
      return KeyOutcome::Edited;
    case Action::WordRight:
      moveWordRight(line);
      return KeyOutcome::Edited;
    case Action::EraseToEnd:
      line.text.erase(line.cursor);
      return KeyOutcome::Edited;
    case Action::EraseAll:
      line.text.clear();
      line.cursor = 0;
      return KeyOutcome::Edited;
    case Action::Tab:
      // Stops are counted from the answer's start, not the screen's edge: cursor 5 puts 3 spaces,
      // cursor 8 puts 8.
      return put(line, kTabWidth - line.cursor % kTabWidth, ' ');
    case Action::ToggleInsert:
      line.insertMode = !line.insertMode;
      return KeyOutcome::Edited;
    case Action::ToggleLabels:
      return KeyOutcome::ToggleLabels;
    case Action::Ignore:
      return KeyOutcome::Ignored;
    case Action::Beep:
      break;
  }
  return KeyOutcome::Beep;
}

}  // namespace

KeyOutcome applyKey(AnswerLine& line, Key key) {
  const KeyBinding binding = bindingFor(key);
  const KeyOutcome outcome = perform(line, binding.action, key);
  // Done after the action, which still runs in the old mode. The insert toggle must not have this
  // flag, or its change would be undone at once.
  if (binding.restoresOverwrite) {
    line.insertMode = false;
  }
  return outcome;
}

}  // namespace wordswap
