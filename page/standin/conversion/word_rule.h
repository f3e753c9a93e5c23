// The rule a conversion follows: the table's, or whole command words only.
// (Stands in for the library's own header until the page is built on it.)
#pragma once

// Whole words only is not in this build yet: the page says so.
#define WORDSWAP_PAGE_WITHOUT_WHOLE_WORDS 1

namespace wordswap {

enum class WordRule { Table, WholeWords };

}  // namespace wordswap
