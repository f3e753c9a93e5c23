// The whole-words translator: the replacements of a line put between its unchanged pieces.
#include "conversion/whole_word_translator.h"

#include <cstring>
#include <functional>
#include <utility>

namespace wordswap {

namespace {

// How far a copy of a piece may read and write past it.
constexpr std::size_t kOverrun = WholeWordLookup::kForeignOverrun;

// How many bytes from the start of `line` may be read: up to `end` when
// the line lies between the start of `first` and `end`, else its own.
std::size_t readableAfter(std::string_view line, std::string_view first, const char* end) {
  const std::less_equal<const char*> notAfter;
  if (notAfter(first.data(), line.data()) && notAfter(line.data() + line.size(), end)) {
    return static_cast<std::size_t>(end - line.data());
  }
  return line.size();
}

// Copies `size` bytes, sixteen at a time where `wide` says that kOverrun
// bytes after them may be read (the block always has them to spare): most
// pieces are one such copy (with memcpy for every piece, typical lines
// take 10% more of the translator's instructions; callgrind, 2026-12-31).
inline void copyPiece(char* to, const char* from, std::size_t size, bool wide) {
  if (wide) {
    for (std::size_t k = 0; k < size; k += kOverrun) std::memcpy(to + k, from + k, kOverrun);
  } else if (size != 0) {
    std::memcpy(to, from, size);
  }
}

}  // namespace

WholeWordTranslator::WholeWordTranslator(const CommandTable& table) : lookup_(table) {}

std::string_view WholeWordTranslator::translate(std::string_view line) {
  WholeWordLookup::Replacement found;
  if (!lookup_.next(line, 0, found)) return line;
  working_.clear();
  std::size_t done = 0;  // the bytes of the line that are in working_
  do {
    working_.append(line.data() + done, found.at - done);
    working_ += found.foreign;
    done = found.at + found.size;
  } while (lookup_.next(line, done, found));
  working_.append(line.data() + done, line.size() - done);
  return working_;
}

// Each line goes straight into the block, its pieces copied sixteen bytes
// at a time where the buffer the lines lie in goes on far enough.
WholeWordTranslator::Block WholeWordTranslator::translateLines(std::span<const std::string_view> lines,
                                                               std::string_view lineEnd) {
  Block block;
  // The block is a local while the lines go in: as the member, the address
  // its growth is called with stayed on the stack for every line (a whole
  // run of 100,000 typical lines took 1.8% more instructions; callgrind,
  // 2026-12-31).
  TranslatedBlock local = std::exchange(block_, {});
  local.clear();
  // The lines lie one after another in one buffer: each may be read up to
  // the end of the last.
  const char* const end = lines.empty() ? nullptr : lines.back().data() + lines.back().size();
  for (const std::string_view line : lines) {
    if (block.lines > 0 && local.full()) break;
    const std::size_t readable = readableAfter(line, lines.front(), end);
    WholeWordLookup::Replacement found;
    std::size_t done = 0;  // the bytes of the line that are in the block
    for (std::size_t from = 0; lookup_.next(line, from, found, readable); from = done) {
      const std::size_t piece = found.at - done;
      char* const out = local.spaceAtEnd(piece + found.foreign.size() + kOverrun);
      copyPiece(out, line.data() + done, piece, found.at + kOverrun <= readable);
      copyPiece(out + piece, found.foreign.data(), found.foreign.size(), true);
      local.advance(piece + found.foreign.size());
      done = found.at + found.size;
    }
    const std::size_t rest = line.size() - done;
    char* const out = local.spaceAtEnd(rest + lineEnd.size() + kOverrun);
    copyPiece(out, line.data() + done, rest, line.size() + kOverrun <= readable);
    for (std::size_t k = 0; k < lineEnd.size(); ++k) out[rest + k] = lineEnd[k];
    local.advance(rest + lineEnd.size());
    ++block.lines;
  }
  block_ = std::move(local);
  block.text = block_.text();
  return block;
}

}  // namespace wordswap
