// The edge bytes of the entries' foreign words.
#include "conversion/fast/foreign_word_edges.h"

#include <utility>

namespace wordswap {

ForeignWordEdges::ForeignWordEdges(std::span<const Entry> entries, const WordPrefilter& prefilter)
    : entries_(entries), prefilter_(prefilter) {
  slot_.assign(entries.size(), 0);
  for (const Entry& entry : entries) {
    for (const char byte : entry.english) ++wordByteStart_[static_cast<unsigned char>(byte)];
  }
  std::uint32_t offset = 0;
  for (std::uint32_t& start : wordByteStart_) offset += std::exchange(start, offset);
  wordBytes_.resize(offset);
  std::array<std::uint32_t, 257> next = wordByteStart_;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::string_view word = entries[index].english;
    for (std::size_t at = 0; at < word.size(); ++at) {
      wordBytes_[next[static_cast<unsigned char>(word[at])]++] = {static_cast<std::uint16_t>(index),
                                                                  static_cast<std::uint16_t>(at)};
    }
  }
}

// The words that can meet the foreign word F are found through the bytes
// of the words: one whose end starts F, or that holds F after its first
// byte, holds F's first byte there; one whose start ends F holds F's last
// byte there. A word within F is found by the prefilter. An entry that
// replaces each occurrence once never searches F or across its edges
// again, so only the later entries' words count for it.
EdgeBytes ForeignWordEdges::workOut(std::size_t entry) const {
  EdgeBytes edges;
  const std::string_view foreign = entries_[entry].foreign;
  if (foreign.empty()) {
    edges.always = true;  // the two sides of the occurrence meet
    return edges;
  }
  const std::size_t first = entries_[entry].replacesOnce ? entry + 1 : entry;
  edges.always = prefilter_.holdsWordFrom(foreign, first);
  const auto withByte = [this](char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return std::span(wordBytes_).subspan(wordByteStart_[b], wordByteStart_[b + 1] - wordByteStart_[b]);
  };
  for (const WordByte& at : withByte(foreign.front())) {
    if (at.entry < first || at.at == 0) continue;
    const std::string_view word = entries_[at.entry].english;
    const std::string_view rest = word.substr(at.at);
    if (rest.size() <= foreign.size() ? foreign.starts_with(rest) : rest.starts_with(foreign)) {
      edges.before.add(static_cast<unsigned char>(word[at.at - 1]));
    }
  }
  for (const WordByte& at : withByte(foreign.back())) {
    if (at.entry < first) continue;
    const std::string_view word = entries_[at.entry].english;
    const std::size_t overlap = std::size_t{at.at} + 1;
    if (overlap < word.size() && overlap <= foreign.size() && foreign.ends_with(word.substr(0, overlap))) {
      edges.after.add(static_cast<unsigned char>(word[overlap]));
    }
  }
  return edges;
}

void ForeignWordEdges::learn(std::size_t entry) {
  if (edges_.empty()) edges_.reserve(entries_.size());
  slot_[entry] = static_cast<std::uint16_t>(edges_.size() + 1);
  edges_.push_back(workOut(entry));
}

}  // namespace wordswap
