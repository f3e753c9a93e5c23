// The line translator: every entry's English word replaced by its foreign word, under the twelve guard rules.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap {

// The line with the table applied, entry after entry in table order.
//
// Builds a LineTranslator for the one call; a caller that translates many
// lines with the same table should keep a LineTranslator instead.
std::string translateLine(std::string_view line, const CommandTable& table);

// A translator prepared once for one table and reused for every line.
//
// Use: after the table is loaded, construct one LineTranslator from it (the
// entries are copied, so later changes to the table do not affect it), then
// call translate(line) for every body line; the line is rewritten in place
// and gives the same result as translateLine(line, table). The translator
// keeps its working buffers between calls, so once they have grown to the
// longest line seen, a call allocates nothing (the line itself reallocates
// only when its translation outgrows its capacity). std::bad_alloc from a
// buffer that cannot grow is passed on to the caller unchanged.
//
// What the result is:
// - Entries run in table order; an entry whose two words are equal, or whose
//   English word is empty, changes nothing.
// - Every occurrence is replaced, the leftmost first, and after a replacement
//   the search goes on in the rebuilt line, so an occurrence that the foreign
//   word forms with its neighbours is replaced as well.
// - An entry whose foreign word contains its English word replaces each
//   occurrence once: its search goes on after the foreign word just put in.
//   The same holds, from then on, for an entry whose replacements keep
//   forming new occurrences far beyond the length of the line (only a
//   contrived table does that), so that every call ends.
// - A replacement by "Texto" ends the call at once.
// Work grows linearly with the line for every real table.
class LineTranslator {
 public:
  explicit LineTranslator(const CommandTable& table);

  void translate(std::string& line);

  // The same for a line given as a view, without copying a line that no
  // entry changes: the line itself when it stays as it is, else a view of
  // the translation in the translator's own buffer, valid until the next
  // call.
  std::string_view translate(std::string_view line);

  // Lines put one after another into `room`, each translated as
  // translate(view) gives it and followed by `lineEnd` (at most
  // kInPlaceSlack bytes): the short lines whose translation can be built
  // in place, up to kMostInPlace bytes each. It goes on while a line has
  // the room it may need, roomForALine(lineEnd) bytes, of which the bytes
  // past the line are overwritten with whatever, and stops before a line
  // that only translate(view) takes. A room of roomForALine(lineEnd) bytes
  // or more takes at least one line or says that the next is left.
  static constexpr std::size_t kMostInPlace = 1024;
  static constexpr std::size_t kInPlaceSlack = 16;
  struct LinesInPlace {
    std::size_t lines = 0;  // how many lines were put there
    std::size_t size = 0;   // the bytes they take, their ends included
    bool lineLeft = false;  // the next line is one for translate(view)
  };
  static constexpr std::size_t roomForALine(std::string_view lineEnd) {
    return kMostInPlace + lineEnd.size() + kInPlaceSlack;
  }
  LinesInPlace translateLinesInto(std::span<const std::string_view> lines, std::string_view lineEnd,
                                  std::span<char> room);

  // Tells that the lines to come lie in `text`, in the order they have
  // there, which the translator may read around a line and looks through
  // at once for the table's words: a short line there needs no copy and no
  // look of its own then. `text` must stay valid and unchanged until a
  // later call replaces it; a call with an empty text ends it, and must
  // come before `text` goes. Lines in another order, or elsewhere, are
  // translated as well, only not as fast.
  void expectLinesIn(std::string_view text);

 private:
  enum class Built { Neither, Unchanged, Changed };
  // One line put at `out` (see translateLinesInto): the size of its
  // translation, for which `out` has room and kInPlaceSlack bytes more; or
  // kNotInPlace, with nothing put there, for a line that only
  // translate(view) takes.
  static constexpr std::size_t kNotInPlace = static_cast<std::size_t>(-1);
  std::size_t translateInto(std::string_view line, char* out);
  // One entry that can change a line: the two words differ and the English
  // word is not empty.
  struct Entry {
    std::string english;
    std::string foreign;
    bool endsCall = false;        // the foreign word is "Texto"
    bool searchesOnward = false;  // the foreign word contains the English word
    int guardRule = -1;           // the guard row that can stop this entry, or -1
    bool guardOnOwnWord = false;  // that row inspects the occurrence being replaced
    bool buildsAlone = false;     // neither searches onward nor is guarded by another word's window
  };

  // Where an entry's English word may be found: the entry, and the offset
  // within the word of the byte or pair of bytes that it is filed under.
  struct alignas(64) Probe {
    std::uint16_t entry;
    std::uint16_t keyOffset;
    std::uint16_t word;    // where the English word starts in words_
    std::uint16_t length;  // and its length
    // The word as seen from its key pair: the bytes of the eight before the
    // pair and of the eight from it on that the word fills, as read by one
    // load each, and the bits they fill.
    std::uint64_t before;
    std::uint64_t beforeMask;
    std::uint64_t from;
    std::uint64_t fromMask;
    bool inWindows;  // the word lies within those sixteen bytes
  };

  // Per entry, worked out when it first replaces something: how its
  // foreign word, put into a line, can make an English word occur where it
  // did not, for the later entries' words and for its own. `before` and
  // `after` hold the bytes that, right before or right after the foreign
  // word, can complete such a word; `always` is set when the foreign word
  // is empty or holds such a word.
  struct alignas(64) Seams {
    // Both kinds at once, for the one-pass builder; first, so that it
    // needs one line of the cache.
    bool anyAlways = false;
    std::uint64_t anyBefore[4] = {};
    std::uint64_t anyAfter[4] = {};
    bool always = false;
    bool ownAlways = false;
    std::uint64_t before[4] = {};
    std::uint64_t after[4] = {};
    std::uint64_t ownBefore[4] = {};
    std::uint64_t ownAfter[4] = {};
    // How the foreign word can form the guard word of the row without a
    // window, whose mere presence stops its entry.
    bool guardAlways = false;
    std::uint64_t guardBefore[4] = {};
    std::uint64_t guardAfter[4] = {};
  };


  // What the one-pass builder of short lines needs of an entry, packed:
  // where its foreign word lies in foreignWords_, the lengths of its words,
  // and what it may do.
  struct Brief {
    std::uint32_t foreign = 0;
    std::uint32_t foreignSize = 0;
    std::uint32_t englishSize = 0;
    std::uint8_t flags = 0;     // kBuildsAlone, kEndsCall, kPresenceGuard
    std::int8_t ownGuard = -1;  // the row that inspects the occurrence itself, or -1
  };

  // Short lines whose words occur once and cannot form new ones are built
  // in one pass into built_; other short lines are rewritten in place in the
  // caller's string (or working_); long ones, and short ones that grow
  // long, in the gap buffer.
  bool findCandidates(std::string_view line);
  Built translateWithoutRewriting(std::string_view line);
  // An entry whose word a short line holds, and where it starts.
  struct Found {
    std::uint16_t entry;
    std::uint16_t start;
  };
  static constexpr std::size_t kMostFound = 16;
  std::size_t rankOf(std::uint16_t pair) const;
  std::string_view readable(std::string_view line);
  enum class Taken { NotInText, TooMany, Done };
  Taken takeMatches(std::string_view line, Found* found, std::size_t& count);
  template <class OnProbe>
  void checkWords(std::string_view text, OnProbe&& onProbe) const;
  bool findWords(std::string_view line, Found* found, std::size_t& count) const;
  void matchText(std::string_view text);
  bool inExpectedText(std::string_view line) const;
  Built translateShort(std::string_view line, char* out);
  Built buildFromCandidates(std::string_view line);
  Built buildFound(std::string_view line, Found* found, std::size_t count, char* out);
  std::size_t translateMatched(std::string_view line, std::size_t lineStart, std::size_t& next, char* out);
  bool lineMatches(std::size_t lineStart, std::size_t lineEnd, std::size_t& next, Found* found, std::size_t& count) const;
  std::size_t placed(Built built, std::string_view line, char* out, bool readable) const;
  Built buildShort(std::string_view line, const Found* found, std::size_t candidates, char* out);
  Built buildOne(std::string_view line, Found found, char* out);
  bool buildTwo(std::string_view line, Found first, Found second, char* out, Built& built);
  void translateCandidates(std::string& line);
  std::size_t translateInPlace(std::size_t index, std::string& line, std::size_t first, bool alone,
                               bool& callEnded, bool& grewLong);
  void translateEntry(std::size_t index, bool& callEnded);
  void noteCandidates(std::string_view text, std::size_t firstEntry);
  void addCandidate(std::size_t entry, std::size_t position, std::size_t firstEntry);
  const Seams& seamsOf(std::size_t index);
  void learnSeams(std::size_t index);
  bool holdsWordAfter(std::string_view text, std::size_t index) const;
  void loadGap(std::string_view line);

  // The gap buffer, in positions of the working line counted from 0.
  std::size_t size() const;
  char at(std::size_t position) const;
  std::string_view afterGap() const;
  void moveGapTo(std::size_t position);
  void replaceAtGap(std::size_t erasedLength, std::string_view inserted);
  void copyRange(std::size_t from, std::size_t to, std::string& out) const;
  std::size_t findFrom(std::string_view word, std::size_t start);
  bool occursWithin(std::string_view word, std::size_t from, std::size_t to);

  std::vector<Entry> entries_;

  // The working line as a gap buffer: the text before the gap is
  // buffer_[0, gapStart_), the text after it is buffer_[gapEnd_, size).
  std::vector<char> buffer_;
  std::size_t gapStart_ = 0;
  std::size_t gapEnd_ = 0;
  std::string probe_;  // scratch for searches across the gap
  std::vector<char> built_;     // a short line built by buildShort (when not built in place), builtSize_ long
  std::size_t builtSize_ = 0;
  // The foreign words one after another, with room to spare after the
  // last, so that they can be copied sixteen bytes at a time.
  std::string foreignWords_;
  std::vector<Brief> briefs_;
  std::string working_;         // the line that translate(view) rewrites when it is not built

  // The entries whose English words occur in the working line, found
  // without trying every entry on every line: each word of two bytes or
  // more is filed under one of its pairs of adjacent bytes (the pair fewest
  // words share), and a word of one byte under that byte. One pass over the
  // line looks up each pair of adjacent bytes in keyCells_; only where it
  // is a key are the words filed under it compared in place, and a word
  // found makes its entry a candidate. Pairs are indexed by the two bytes
  // as one 16-bit value (pairKey). The probes of a key pair are found
  // through its rank (in keyCells_, or in keyIndex_ for the ranks from 255
  // on) and the range that keyProbes_ holds for the rank; those of byte b
  // are probes_[byteStart_[b], byteStart_[b + 1]).
  // Two bytes for each pair: 1 when it is a key, else 0, and beside it
  // the key's rank from 1 (255: the rank is in keyIndex_, which is kept
  // only for a table of that many keys).
  std::vector<std::uint8_t> keyCells_;
  std::vector<std::uint16_t> keyIndex_;
  std::vector<std::uint32_t> keyProbes_;   // per rank: its probes, first | end << 16
  // The text the lines lie in, and a copy of a short line that does not,
  // with room around it to be read past its ends.
  std::string_view expected_;
  std::vector<char> padded_;
  // Every occurrence of an English word in the expected text, found in one
  // pass over it before its lines come (when textMatched_): where its key
  // pair lies, where the word starts and ends, positions in the text, in
  // the order of their key pairs, and two stops after them. The lines take
  // theirs in turn: those of a line that starts at matchedTo_ or later
  // lie from nextMatch_ on.
  struct Match {
    std::uint32_t keyAt;
    std::uint16_t entry;
    std::uint8_t keyOffset;  // the word starts this far before its key pair
    std::uint8_t length;
  };
  std::vector<Match> matches_;  // matches_[0, matchCount_)
  std::size_t matchCount_ = 0;
  std::size_t nextMatch_ = 0;
  std::size_t matchedTo_ = 0;
  bool textMatched_ = false;
  bool wordsMatchable_ = true;  // every English word short enough for a Match
  std::vector<std::uint16_t> byteStart_;
  std::vector<Probe> probes_;
  std::string words_;  // the English words of the probes, one after another
  bool byteWords_ = false;

  // The candidates of the current call: pending_[0, pendingCount_) holds
  // them in table order (each entry is added at most once, so it has room
  // for all); an entry is marked with the call's number when it becomes a
  // candidate, firstAt_ keeps where the scan of the given line found its
  // word first, and twice_ whether it found it again.
  std::vector<std::uint16_t> pending_;
  std::size_t pendingCount_ = 0;
  std::vector<std::uint32_t> mark_;
  std::vector<std::size_t> firstAt_;
  std::vector<std::uint8_t> twice_;
  std::uint32_t call_ = 0;

  // The seams learnt so far, and per entry where its seams are: 0 while
  // they are not known, else their place in seams_ from 1.
  std::vector<Seams> seams_;
  std::vector<std::uint16_t> seamSlot_;
  // Every byte of the English words, by value: those of byte b are
  // wordBytes_[wordByteStart_[b], wordByteStart_[b + 1]).
  struct WordByte {
    std::uint16_t entry;
    std::uint16_t at;  // its place in the word
  };
  std::vector<WordByte> wordBytes_;
  std::array<std::uint32_t, 257> wordByteStart_{};
  bool formsLater_ = false;  // the current entry may have formed a later entry's word
};

}  // namespace wordswap
