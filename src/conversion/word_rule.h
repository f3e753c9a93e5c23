// The rule a conversion follows: the table's rule, or whole command words only.
#pragma once

namespace wordswap {

// Table: every entry whose two words differ is applied in table order
// wherever its English word stands, inside names, strings and comments
// too, with the twelve guard rows (translation_rule.h); LineTranslator runs
// it, by its fast path unless WORDSWAP_PLAIN_RULE asks for the plain one.
//
// WholeWords: only whole command words in the code of a line are replaced,
// strings, comments and the user's own names left as they are
// (whole_word_rule.h); WholeWordTranslator runs it. It has one way of
// running, so WORDSWAP_PLAIN_RULE changes nothing for it.
enum class WordRule { Table, WholeWords };

}  // namespace wordswap
