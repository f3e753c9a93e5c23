// The five languages a program converts into: their codes, the menu's numbers, the names scripts give them, and their tables' file names.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace wordswap {

struct Language {
  std::string_view code;       // the LanguageCode: "PORT", "FRENCH", ...
  std::string_view name;       // as a script names it, in English: "portuguese", ...
  std::string_view shortName;  // or by two letters: "pt", ...
};

// In the order of the language menu, which numbers them from 1.
inline constexpr std::array<Language, 5> kLanguages{{
    {"PORT", "portuguese", "pt"},
    {"FRENCH", "french", "fr"},
    {"ITALIAN", "italian", "it"},
    {"GERMAN", "german", "de"},
    {"SPANISH", "spanish", "es"},
}};

// The language code of a menu answer, compared in single precision; empty
// when the answer matches no entry.
std::string_view languageCodeFor(float answer);

// The table file's name and the language's display name for a LanguageCode:
// "PORT.BIN" and "Portugese" for PORT; for any other code, the code and
// ".bin", and the code with every letter after the first in lower case
// (FRENCH.bin and French; ".bin" and nothing for an empty code).
struct LanguageNames {
  std::string fileName;
  std::string displayName;
};
LanguageNames languageNames(std::string_view languageCode);

}  // namespace wordswap
