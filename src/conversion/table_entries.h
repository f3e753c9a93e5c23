// The entries of a table that can change a line, with what each may do, as every part of the translator reads them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/guard_rules.h"
#include "tables/command_table.h"

namespace wordswap {

// The foreign word whose replacement ends the call.
inline constexpr std::string_view kEndingWord = "Texto";

// One entry that can change a line: its two words differ and its English
// word is not empty. The entries keep table order. The words are views of
// the bytes that entriesOf copies them into.
struct TranslatorEntry {
  std::string_view english;
  std::string_view foreign;
  const GuardRule* guard = nullptr;  // the guard row that can stop this entry
  bool endsCall = false;             // the foreign word is "Texto"
  bool searchesOnward = false;  // the foreign word holds the English word: each occurrence is replaced once
  bool guardOnOwnWord = false;  // that row inspects the occurrence about to be replaced
  bool guardByPresence = false;  // that row has no window: its guard word anywhere stops the entry
  // Neither searches onward nor is stopped by a window on another word,
  // so that the one-pass builder can take it.
  bool buildsAlone = false;
};

// The entries of `table` that can change a line, in table order, their
// words copied one after another into `words`, which must outlive them.
// A short run pays for every page of memory it touches: the entries take
// one block, and their words another.
inline std::vector<TranslatorEntry> entriesOf(const CommandTable& table, std::string& words) {
  const auto changes = [](const CommandPair& pair) { return !pair.english.empty() && pair.english != pair.foreign; };
  std::size_t count = 0;
  std::size_t bytes = 0;
  for (const CommandPair& pair : table) {
    if (!changes(pair)) continue;
    ++count;
    bytes += pair.english.size() + pair.foreign.size();
  }
  words.clear();
  words.reserve(bytes);  // never moved while the views are taken
  std::vector<TranslatorEntry> entries;
  entries.reserve(count);
  for (const CommandPair& pair : table) {
    if (!changes(pair)) continue;
    TranslatorEntry entry;
    entry.english = std::string_view(words.data() + words.size(), pair.english.size());
    words += pair.english;
    entry.foreign = std::string_view(words.data() + words.size(), pair.foreign.size());
    words += pair.foreign;
    entry.endsCall = pair.foreign == kEndingWord;
    entry.searchesOnward = !entry.endsCall && pair.foreign.find(pair.english) != std::string::npos;
    entry.guard = guardRuleFor(pair.english);
    entry.guardOnOwnWord = entry.guard != nullptr && entry.guard->guardsOwnWord();
    entry.guardByPresence = entry.guard != nullptr && !entry.guard->hasWindow();
    entry.buildsAlone = !entry.searchesOnward && (entry.guard == nullptr || entry.guardOnOwnWord || entry.guardByPresence);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace wordswap
