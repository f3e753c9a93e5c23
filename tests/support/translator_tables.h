// Test support: small command tables for the translator's tests, written as lists of entries or drawn at random from families of words.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/line_translator.h"
#include "tables/command_table.h"

namespace wordswap::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A table holding `entries` first, in order, and empty words everywhere else.
CommandTable tableOf(const Entries& entries);

// Families of guard words, their neighbours and short words over a small
// alphabet, for the randomized comparisons: each random table draws on one
// family, so that its entries meet each other's words and the guard words
// of their own rows often.
const std::vector<std::vector<std::string>>& wordFamilies();

// A number from 0 to n - 1.
using Pick = std::function<std::size_t(std::size_t)>;

// Up to eight entries drawn from `words`, without an empty English word
// beside a non-empty foreign word (the literal reading never finishes it),
// without foreign words that hold their English word and are more than a
// byte longer (a few such entries would multiply the line's length) and,
// when `shortest` says so, without English words shorter than that.
CommandTable randomTable(const std::vector<std::string>& words, const Pick& pick, std::size_t shortest = 0);

// The lines translated as the conversion pass does it, a block at a time,
// each line followed by `lineEnd` (the lines lie one after another in one
// buffer). Checks on the way that every block takes a line.
std::string translatedAsBlocks(LineTranslator& translator, std::span<const std::string_view> lines,
                               std::string_view lineEnd);

// The line translated by every path, each result named: the rule, the
// plain and the fast translator, and the fast one on the line in a block,
// amid other lines and as the last.
std::vector<std::pair<std::string, std::string>> translatedByEveryPath(const CommandTable& table,
                                                                      std::string_view line);

}  // namespace wordswap::testing
