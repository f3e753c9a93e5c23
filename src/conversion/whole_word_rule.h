// The whole-words rule: a line's strings, comments, names and numbers, glued words, and the words looked up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap {

// What a body line becomes under the whole-words rule, in full (the code
// is whole_word_rule.cpp). The line is read once, left to right:
//
// 1. A string runs from '"' to the next '"' or the line's end; a comment
//    from the byte A9 (the copyright sign, the calculator's comment mark)
//    outside a string to the line's end. Both are copied as they are; the rest of the line is code.
// 2. A name is a run of name bytes: A-Z, a-z, '_', the digits, and the
//    Latin-1 letters C0-FF but D7 and F7. Its leading digits are a number,
//    not part of the name (2cos(x) is 2 times cos).
// 3. A word may begin where a name begins (after its leading digits) and at
//    every other byte of code that is not a name byte. There, the longest
//    English word that begins at that byte, lies in code and is not glued
//    is replaced by its foreign word. A word is glued when it ends in a
//    name byte and a name byte follows it, or when a backslash stands right
//    before or after it that is not part of one of the operator escapes
//    \->\, \<=\, \>=\ and \/=\. For a word of name bytes only that comes to:
//    the whole name is the word, and no backslash touches it other than an
//    operator's (rcmean, x2cos, DispG, PxlText and sin\^-1\ hold no cos,
//    Disp, Text or sin; a\<=\max(l) and x\->\Disp hold max and Disp).
// 4. Letters match in any ASCII case (ENdIf is EndIf); Latin-1 letters
//    only as they are. Of the words that may be replaced at a byte the
//    longest wins, and of two as long the one that matches exactly.
// 5. An entry whose foreign word equals its English word is passed over;
//    of the other entries whose English words are equal (in any case, when
//    no exact match decides) the first wins. An empty foreign word deletes
//    the word it replaces. An English word never matches that is empty,
//    begins with a digit, or holds '"', the byte A9, a backslash, CR or LF:
//    none can stand whole in the code of a line (a backslash belongs to the
//    name of a calculator symbol, which is no command word).
// 6. Reading goes on after the word that was replaced: nothing put in is
//    read again, and each occurrence is replaced once.
//
// The guard rows of the table's rule play no part, and the order of the
// entries matters only among equal English words.

// The byte that begins a comment outside a string: A9, the copyright sign.
inline constexpr char kCommentSign = '\xA9';

// How the rule reads one byte; the name bytes come last.
enum class ByteKind : std::uint8_t {
  Other,    // a byte of code that is no name byte
  Quote,    // '"', which begins and ends a string
  Comment,  // A9, which begins a comment outside a string
  Digit,    // 0-9, a name byte that begins no name
  Letter,   // every other name byte
};

inline constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (int c = '0'; c <= '9'; ++c) kinds[c] = ByteKind::Digit;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[c] = ByteKind::Letter;
  for (int c = 'a'; c <= 'z'; ++c) kinds[c] = ByteKind::Letter;
  kinds['_'] = ByteKind::Letter;
  for (int c = 0xC0; c <= 0xFF; ++c) kinds[c] = ByteKind::Letter;
  kinds[0xD7] = ByteKind::Other;  // the multiplication sign
  kinds[0xF7] = ByteKind::Other;  // the division sign
  kinds['"'] = ByteKind::Quote;
  kinds[0xA9] = ByteKind::Comment;
  return kinds;
}();

inline ByteKind kindOf(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }
inline bool isNameByte(char c) { return kindOf(c) >= ByteKind::Digit; }

// A byte as the rule compares letters (item 4): A-Z as a-z, every other
// byte as it is.
constexpr char lowerCaseLetter(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether two words are one in any ASCII letter case (item 4).
inline bool equalInAnyCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (lowerCaseLetter(a[k]) != lowerCaseLetter(b[k])) return false;
  }
  return true;
}

// Whether an English word can ever be replaced (item 5 above).
bool canMatchWholeWord(std::string_view english);

// Whether a backslash at `at` of `line` is one of an operator escape's two.
bool inOperatorEscape(std::string_view line, std::size_t at);

// Whether the word at [at, at + size) of `line` is glued (item 3).
bool isGlued(std::string_view line, std::size_t at, std::size_t size);

// The English words of a table as the rule looks them up, in one hash
// table keyed by the word in lower case: a name is looked up once, whole,
// and only where the table holds words with other bytes (such as "(" or a
// space) are the lengths of those words tried at a byte as well.
class WholeWordLookup {
 public:
  explicit WholeWordLookup(const CommandTable& table);

  // One replacement: the English word at [at, at + size) of the line gives
  // way to `foreign`.
  struct Replacement {
    std::size_t at = 0;
    std::size_t size = 0;
    std::string_view foreign;
  };

  // The first replacement of the line at `from` or after, where `from` is
  // 0 or where the previous replacement ended; false when there is none.
  // `readable` bytes from the line's start on may be read (at least the
  // line's size; more where the line lies in a larger buffer, so that a
  // name near its end is read eight bytes at a time all the same).
  bool next(std::string_view line, std::size_t from, Replacement& found) const {
    return next(line, from, found, line.size());
  }
  bool next(std::string_view line, std::size_t from, Replacement& found, std::size_t readable) const;

  // Every foreign word may be read this many bytes past its end.
  static constexpr std::size_t kForeignOverrun = 16;

 private:
  // The entries of one word in lower case. The first entry's spelling is
  // held here, as it wins wherever no other spelling matches exactly;
  // `others` lists the other spellings, each with its first entry.
  struct Word {
    std::uint64_t head = 0;  // the first spelling's first eight bytes (fewer: the rest zero)
    std::uint32_t hash = 0;
    std::uint32_t size = 0;
    std::uint32_t english = 0;  // offsets in words_
    std::uint32_t lowered = 0;
    std::uint32_t foreign = 0;
    std::uint32_t foreignSize = 0;
    std::uint32_t others = 0;  // index + 1 of the first other spelling in others_, 0 for none
  };
  struct Spelling {
    std::uint32_t english = 0;  // offsets in words_
    std::uint32_t foreign = 0;
    std::uint32_t foreignSize = 0;
    std::uint32_t next = 0;  // index + 1 of the next in others_, 0 for none
  };
  // A word found: its foreign word.
  struct Found {
    std::uint32_t foreign = 0;
    std::uint32_t foreignSize = 0;
  };

  void add(std::string_view english, std::string_view foreign);
  bool find(const char* text, std::size_t size, std::size_t readable, Found& found) const;
  bool resolve(const Word& word, const char* text, Found& found) const;
  bool atName(std::string_view line, std::size_t start, std::size_t end, std::size_t readable,
              Replacement& found) const;
  bool withOtherBytes(std::string_view line, std::size_t at, std::size_t longerThan, Replacement& found) const;
  std::string_view foreignOf(const Found& word) const { return {words_.data() + word.foreign, word.foreignSize}; }

  std::string words_;  // every spelling, lower-case word and foreign word, one after another
  std::vector<Word> wordList_;
  std::vector<Spelling> others_;
  std::vector<std::uint16_t> slots_;  // index + 1 in wordList_, 0 for an empty slot
  std::uint32_t slotMask_ = 0;
  // Which names may be words, before any hashing: bit (byte & 63) of the
  // first byte in lower case, for each length of a word of name bytes.
  std::vector<std::uint64_t> nameFirstBytes_;
  // The words with other bytes: their lengths, longest first, and which
  // bytes (in lower case) they begin with.
  std::vector<std::uint32_t> otherLengths_;
  std::array<bool, 256> otherFirstBytes_{};
};

}  // namespace wordswap
