// The whole-words rule as code: the line read once, each name looked up once, whole.
#include "conversion/whole_word_rule.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>

namespace wordswap {

namespace {

constexpr std::string_view kOperatorEscapes[] = {"\\->\\", "\\<=\\", "\\>=\\", "\\/=\\"};
constexpr std::size_t kEscapeSize = 4;

// The run of name bytes that begins at `at` of the `size` bytes of `text`:
// where its name starts, after the leading digits (a number), and its end.
inline std::pair<std::size_t, std::size_t> nameAt(const char* text, std::size_t at, std::size_t size) {
  std::size_t start = at;
  while (start < size && kindOf(text[start]) == ByteKind::Digit) ++start;
  std::size_t end = start;
  while (end < size && isNameByte(text[end])) ++end;
  return {start, end};
}

// Whether `text` of `size` bytes, in any ASCII case, is `lower`, a word
// already in lower case.
bool equalInAnyCase(const char* text, const char* lower, std::size_t size) {
  for (std::size_t k = 0; k < size; ++k) {
    if (lowerCaseLetter(text[k]) != lower[k]) return false;
  }
  return true;
}

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15U;
constexpr std::uint64_t kCaseBits = 0x2020202020202020U;

// The bits of the first `count` bytes (1 to 8) of a value loaded from memory.
std::uint64_t firstBytes(std::size_t count) {
  if (count >= 8) return ~std::uint64_t{0};
  if constexpr (std::endian::native == std::endian::little) {
    return (std::uint64_t{1} << (8 * count)) - 1;
  } else {
    return ~(~std::uint64_t{0} >> (8 * count));
  }
}

// The first `count` bytes (1 to 8) at `text` as one value, the others
// zero; with `wide`, eight bytes may be read there, and they are read with
// one load.
std::uint64_t headOf(const char* text, std::size_t count, bool wide) {
  std::uint64_t value = 0;
  if (wide) {
    std::memcpy(&value, text, sizeof value);
    return value & firstBytes(count);
  }
  std::memcpy(&value, text, count < 8 ? count : 8);
  return value;
}

// One step of the hash: a chunk of eight bytes (fewer, the rest zero).
std::uint64_t hashStep(std::uint64_t hash, std::uint64_t chunk) { return (hash ^ (chunk | kCaseBits)) * kMultiplier; }

// A hash of the `size` bytes at `text` in which two texts equal in any
// ASCII case agree (each byte taken with its bit 0x20 set), eight bytes at
// a time; `head` is headOf its first eight bytes, exactly. A name of at
// most eight bytes, most commands, is one step, and find compares it by
// its head (hashed a byte at a time, compared by memcmp and looked up
// through a call, typical lines took 19% more of the translator's
// instructions; callgrind, 2026-12-31).
[[gnu::always_inline]] inline std::uint32_t hashOf(const char* text, std::size_t size, std::size_t readable,
                                                   std::uint64_t& head) {
  head = headOf(text, size, readable >= 8);
  std::uint64_t hash = hashStep(size * kMultiplier, head);
  for (std::size_t k = 8; k < size; k += 8) hash = hashStep(hash, headOf(text + k, size - k, k + 8 <= readable));
  return static_cast<std::uint32_t>(hash >> 32);
}

// The first byte at or after `at` that is no byte of kind Other, else
// `size`: where no word holds other bytes, nothing happens at those, and
// next passes them in this loop rather than one by one through its switch
// (typical lines, interleaved whole runs, medians: 64.6 -> 63.9 ms for
// 1,000,000 lines, 250.7 -> 248.2 ms for 4,000,000; the loop eight bytes
// at a time with a bit trick was slower, 81 ms, as the switch that follows
// then lost the history it is predicted by; 2026-12-31).
inline std::size_t afterOthers(const char* text, std::size_t at, std::size_t size) {
  while (at < size && kindOf(text[at]) == ByteKind::Other) ++at;
  return at;
}

bool isEscapeAt(std::string_view line, std::size_t at) {
  if (line.size() < kEscapeSize || at > line.size() - kEscapeSize) return false;
  const std::string_view piece = line.substr(at, kEscapeSize);
  return std::find(std::begin(kOperatorEscapes), std::end(kOperatorEscapes), piece) != std::end(kOperatorEscapes);
}

// Whether the byte at `at` is a backslash that glues a word beside it.
inline bool gluingBackslash(std::string_view line, std::size_t at) {
  return line[at] == '\\' && !inOperatorEscape(line, at);
}

}  // namespace

bool canMatchWholeWord(std::string_view english) {
  return !english.empty() && kindOf(english.front()) != ByteKind::Digit &&
         english.find_first_of(std::string_view("\"\xA9\\\r\n", 5)) == std::string_view::npos;
}

bool inOperatorEscape(std::string_view line, std::size_t at) {
  return isEscapeAt(line, at) || (at >= kEscapeSize - 1 && isEscapeAt(line, at - (kEscapeSize - 1)));
}

bool isGlued(std::string_view line, std::size_t at, std::size_t size) {
  const std::size_t end = at + size;
  if (end < line.size() && isNameByte(line[end - 1]) && isNameByte(line[end])) return true;
  if (at > 0 && gluingBackslash(line, at - 1)) return true;
  return end < line.size() && gluingBackslash(line, end);
}

WholeWordLookup::WholeWordLookup(const CommandTable& table) {
  std::size_t count = 0;
  std::size_t bytes = kForeignOverrun;
  for (const CommandPair& pair : table) {
    if (pair.english != pair.foreign && canMatchWholeWord(pair.english)) {
      ++count;
      bytes += 2 * pair.english.size() + pair.foreign.size();
    }
  }
  // Taken at their final sizes, so that nothing is copied as they fill.
  words_.reserve(bytes);
  wordList_.reserve(count);
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  slots_.assign(slots, 0);
  slotMask_ = static_cast<std::uint32_t>(slots - 1);
  for (const CommandPair& pair : table) {
    if (pair.english != pair.foreign && canMatchWholeWord(pair.english)) add(pair.english, pair.foreign);
  }
  words_.append(kForeignOverrun, '\0');
}

void WholeWordLookup::add(std::string_view english, std::string_view foreign) {
  std::uint64_t head = 0;
  const std::uint32_t hash = hashOf(english.data(), english.size(), english.size(), head);
  const auto size = static_cast<std::uint32_t>(english.size());
  const auto offset = [this] { return static_cast<std::uint32_t>(words_.size()); };
  std::uint32_t slot = hash & slotMask_;
  for (; slots_[slot] != 0; slot = (slot + 1) & slotMask_) {
    Word& word = wordList_[slots_[slot] - 1];
    if (word.hash != hash || word.size != size || !equalInAnyCase(english.data(), words_.data() + word.lowered, size)) {
      continue;
    }
    // Another entry of a word held: a new spelling, or nothing new (the
    // first entry of a spelling wins).
    if (english == std::string_view(words_.data() + word.english, size)) return;
    std::uint32_t last = 0;  // index + 1 in others_ of the last spelling, 0 for the word's own
    for (std::uint32_t next = word.others; next != 0; next = others_[next - 1].next) {
      if (english == std::string_view(words_.data() + others_[next - 1].english, size)) return;
      last = next;
    }
    others_.push_back({offset(), offset() + size, static_cast<std::uint32_t>(foreign.size()), 0});
    words_ += english;
    words_ += foreign;
    (last == 0 ? word.others : others_[last - 1].next) = static_cast<std::uint32_t>(others_.size());
    return;
  }
  Word word;
  word.head = head;
  word.hash = hash;
  word.size = size;
  word.english = offset();
  words_ += english;
  word.lowered = offset();
  for (const char c : english) words_ += lowerCaseLetter(c);
  word.foreign = offset();
  word.foreignSize = static_cast<std::uint32_t>(foreign.size());
  words_ += foreign;
  wordList_.push_back(word);
  static_assert(kCommandCount < 0xFFFF, "a slot holds a word's index + 1 in 16 bits");
  slots_[slot] = static_cast<std::uint16_t>(wordList_.size());

  if (kindOf(english.front()) == ByteKind::Letter &&
      std::all_of(english.begin(), english.end(), [](char c) { return isNameByte(c); })) {
    if (nameFirstBytes_.size() <= size) nameFirstBytes_.resize(size + 1, 0);
    nameFirstBytes_[size] |= std::uint64_t{1} << ((static_cast<unsigned char>(english.front()) | 0x20U) & 63);
  } else {
    if (std::find(otherLengths_.begin(), otherLengths_.end(), size) == otherLengths_.end()) {
      otherLengths_.insert(std::upper_bound(otherLengths_.begin(), otherLengths_.end(), size, std::greater<>()), size);
    }
    otherFirstBytes_[static_cast<unsigned char>(lowerCaseLetter(english.front()))] = true;
  }
}

// The word that the text of `size` bytes is: the spelling it equals
// exactly, else the first of its word in lower case; false for none.
// Programs write their commands as the table does, mostly: the first
// spelling is compared by its head, at once.
[[gnu::always_inline]] inline bool WholeWordLookup::find(const char* text, std::size_t size, std::size_t readable,
                                                         Found& found) const {
  std::uint64_t head = 0;
  const std::uint32_t hash = hashOf(text, size, readable, head);
  for (std::uint32_t slot = hash & slotMask_; slots_[slot] != 0; slot = (slot + 1) & slotMask_) {
    const Word& word = wordList_[slots_[slot] - 1];
    if (word.hash != hash || word.size != size) continue;
    if (word.head == head && (size <= 8 || std::memcmp(text + 8, words_.data() + word.english + 8, size - 8) == 0)) {
      found = {word.foreign, word.foreignSize};
      return true;
    }
    if (equalInAnyCase(text, words_.data() + word.lowered, size)) return resolve(word, text, found);
  }
  return false;
}

// The spelling of `word` that `text` equals exactly, else the first.
bool WholeWordLookup::resolve(const Word& word, const char* text, Found& found) const {
  found = {word.foreign, word.foreignSize};
  for (std::uint32_t next = word.others; next != 0; next = others_[next - 1].next) {
    const Spelling& other = others_[next - 1];
    if (std::memcmp(text, words_.data() + other.english, word.size) == 0) {
      found = {other.foreign, other.foreignSize};
      break;
    }
  }
  return true;
}

// At the name [start, end): a longer word with other bytes that begins
// with it, else the name itself when it is a word and no backslash glues it.
inline bool WholeWordLookup::atName(std::string_view line, std::size_t start, std::size_t end, std::size_t readable,
                                    Replacement& found) const {
  const std::size_t size = end - start;
  if (!otherLengths_.empty() && withOtherBytes(line, start, size, found)) return true;
  if (size >= nameFirstBytes_.size() ||
      ((nameFirstBytes_[size] >> ((static_cast<unsigned char>(line[start]) | 0x20U) & 63)) & 1) == 0) {
    return false;
  }
  Found word;
  if (!find(line.data() + start, size, readable - start, word)) return false;
  if ((start > 0 && gluingBackslash(line, start - 1)) || (end < line.size() && gluingBackslash(line, end))) {
    return false;
  }
  found = {start, size, foreignOf(word)};
  return true;
}

// The longest word with other bytes than name bytes, longer than
// `longerThan`, that begins at `at` and is not glued. Such a word holds no
// '"' and no A9, so it lies in code wherever its first byte does.
bool WholeWordLookup::withOtherBytes(std::string_view line, std::size_t at, std::size_t longerThan,
                                     Replacement& found) const {
  if (!otherFirstBytes_[static_cast<unsigned char>(lowerCaseLetter(line[at]))]) return false;
  for (const std::uint32_t size : otherLengths_) {
    if (size <= longerThan) break;
    if (size > line.size() - at) continue;
    Found word;
    if (find(line.data() + at, size, line.size() - at, word) && !isGlued(line, at, size)) {
      found = {at, size, foreignOf(word)};
      return true;
    }
  }
  return false;
}

bool WholeWordLookup::next(std::string_view line, std::size_t from, Replacement& found, std::size_t readable) const {
  const char* const text = line.data();
  const std::size_t size = line.size();
  std::size_t at = from;
  while (at < size) {
    switch (kindOf(text[at])) {
      case ByteKind::Digit:
      case ByteKind::Letter: {
        const auto [start, end] = nameAt(text, at, size);
        if (start < end && atName(line, start, end, readable, found)) return true;
        at = end;
        if (otherLengths_.empty()) at = afterOthers(text, at, size);
        break;
      }
      case ByteKind::Quote: {
        const void* close = std::memchr(text + at + 1, '"', size - at - 1);
        at = close == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(close) - text) + 1;
        break;
      }
      case ByteKind::Comment:
        return false;
      case ByteKind::Other:
        if (otherLengths_.empty()) {
          at = afterOthers(text, at + 1, size);
          break;
        }
        if (withOtherBytes(line, at, 0, found)) return true;
        ++at;
        break;
    }
  }
  return false;
}

}  // namespace wordswap
