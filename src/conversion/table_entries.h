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
// word is not empty. The entries keep table order.
struct Entry {
  std::string english;
  std::string foreign;
  bool endsCall = false;        // the foreign word is "Texto"
  bool searchesOnward = false;  // the foreign word holds the English word: each occurrence is replaced once
  const GuardRule* guard = nullptr;  // the guard row that can stop this entry
  bool guardOnOwnWord = false;       // that row inspects the occurrence about to be replaced
  bool guardByPresence = false;      // that row has no window: its guard word anywhere stops the entry
  // Neither searches onward nor is stopped by a window on another word,
  // so that the one-pass builder can take it.
  bool buildsAlone = false;
};

// The entries of `table` that can change a line, in table order.
inline std::vector<Entry> entriesOf(const CommandTable& table) {
  std::vector<Entry> entries;
  entries.reserve(table.size());  // one block: a short run pays for every page it touches
  for (const CommandPair& pair : table) {
    if (pair.english.empty() || pair.english == pair.foreign) continue;
    Entry entry{pair.english, pair.foreign};
    entry.endsCall = pair.foreign == kEndingWord;
    entry.searchesOnward = !entry.endsCall && pair.foreign.find(pair.english) != std::string::npos;
    entry.guard = guardRuleFor(pair.english);
    entry.guardOnOwnWord = entry.guard != nullptr && entry.guard->guardsOwnWord();
    entry.guardByPresence = entry.guard != nullptr && !entry.guard->hasWindow();
    entry.buildsAlone = !entry.searchesOnward && (entry.guard == nullptr || entry.guardOnOwnWord || entry.guardByPresence);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace wordswap
