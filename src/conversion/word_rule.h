// Which occurrences of a table's English words a conversion replaces.
#pragma once

namespace wordswap {

// Table: the table's own rule, which replaces an English word wherever it
// occurs, also inside a longer word or a string (translation_rule.h).
// WholeWords: only whole command words outside strings and comments.
enum class WordRule { Table, WholeWords };

}  // namespace wordswap
