// The seams of the entries' foreign words.
#include "conversion/word_seams.h"

#include <span>
#include <utility>

namespace wordswap {

namespace {

// Adds to `seam` the bytes that, right before or right after `foreign` put
// into a line, can complete an occurrence of `word` that overlaps it, and
// sets `always` when `foreign` holds `word` itself or is empty.
void noteSeams(std::string_view foreign, std::string_view word, SeamBytes& seam) {
  if (foreign.empty() || foreign.find(word) != std::string_view::npos) {
    seam.always = true;
    return;
  }
  const char first = foreign.front();
  const char last = foreign.back();
  for (std::size_t m = 1; m < word.size() && m <= foreign.size(); ++m) {
    if (word[word.size() - m] == first && word.substr(word.size() - m) == foreign.substr(0, m)) {
      seam.before.add(static_cast<unsigned char>(word[word.size() - m - 1]));
    }
    if (word[m - 1] == last && word.substr(0, m) == foreign.substr(foreign.size() - m)) {
      seam.after.add(static_cast<unsigned char>(word[m]));
    }
  }
  for (std::size_t p = 1; p + foreign.size() <= word.size(); ++p) {
    if (word[p] == first && word.substr(p, foreign.size()) == foreign) {
      seam.before.add(static_cast<unsigned char>(word[p - 1]));
    }
  }
}

}  // namespace

SeamTable::SeamTable(const std::vector<TranslatorEntry>& entries, const WordIndex& index) : entries_(entries), index_(index) {
  slot_.assign(entries.size(), 0);
  anySlot_.assign(entries.size(), 0);
  any_.reserve(entries.size());  // never moved, so that the seams of two entries can be held at once
  for (const TranslatorEntry& entry : entries) {
    for (const char byte : entry.english) ++wordByteStart_[static_cast<unsigned char>(byte)];
  }
  std::uint32_t offset = 0;
  for (std::uint32_t& slot : wordByteStart_) offset += std::exchange(slot, offset);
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

// The later entries' words that can meet the foreign word F are found
// through the bytes of the words: one whose suffix starts F, or that holds
// F after its first byte, holds F's first byte there; one whose prefix
// ends F holds F's last byte there. A later word within F is found by the
// word index.
Seams SeamTable::workOut(std::size_t entry) const {
  Seams seams;
  const std::string_view foreign = entries_[entry].foreign;
  if (foreign.empty()) {
    // An empty foreign word makes the two sides of the occurrence meet.
    seams.later.always = seams.own.always = seams.guard.always = true;
    return seams;
  }
  seams.later.always = index_.holdsWordAfter(foreign, entry);
  const auto withByte = [this](char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return std::span(wordBytes_).subspan(wordByteStart_[b], wordByteStart_[b + 1] - wordByteStart_[b]);
  };
  for (const WordByte& at : withByte(foreign.front())) {
    if (at.entry <= entry || at.at == 0) continue;
    const std::string_view word = entries_[at.entry].english;
    const std::string_view rest = word.substr(at.at);
    if (rest.size() <= foreign.size() ? foreign.starts_with(rest) : rest.starts_with(foreign)) {
      seams.later.before.add(static_cast<unsigned char>(word[at.at - 1]));
    }
  }
  for (const WordByte& at : withByte(foreign.back())) {
    if (at.entry <= entry) continue;
    const std::string_view word = entries_[at.entry].english;
    const std::size_t overlap = std::size_t{at.at} + 1;
    if (overlap < word.size() && overlap <= foreign.size() && foreign.ends_with(word.substr(0, overlap))) {
      seams.later.after.add(static_cast<unsigned char>(word[overlap]));
    }
  }
  noteSeams(foreign, entries_[entry].english, seams.own);
  noteSeams(foreign, kPresenceGuardWord, seams.guard);
  return seams;
}

void SeamTable::learn(std::size_t entry) {
  if (seams_.empty()) seams_.reserve(entries_.size());
  slot_[entry] = static_cast<std::uint16_t>(seams_.size() + 1);
  seams_.push_back(workOut(entry));
}

void SeamTable::learnAny(std::size_t entry) {
  anySlot_[entry] = static_cast<std::uint16_t>(any_.size() + 1);
  const Seams seams = slot_[entry] != 0 ? seams_[slot_[entry] - 1] : workOut(entry);
  SeamBytes& any = any_.emplace_back();
  any.always = seams.later.always || seams.own.always;
  for (std::size_t k = 0; k < 4; ++k) {
    any.before.bits[k] = seams.later.before.bits[k] | seams.own.before.bits[k];
    any.after.bits[k] = seams.later.after.bits[k] | seams.own.after.bits[k];
  }
}

}  // namespace wordswap
