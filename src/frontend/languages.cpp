/*
 * Turns a menu answer into a language code, and a code into its table's file name and display
 * name.
 */
#include "frontend/languages.h"

#include <algorithm>
#include <utility>

#include "runtime/ascii_case.h"

namespace wordswap {

std::string_view languageCodeFor(float answer) {
  for (std::size_t k = 0; k < kLanguages.size(); ++k) {
    // Only exact whole numbers match: 2 gives FRENCH, 2.5 gives nothing.
    if (answer == static_cast<float>(k + 1)) {
      return kLanguages[k].code;
    }
  }
  return {};
}

LanguageNames languageNames(std::string_view languageCode) {
  if (languageCode == "PORT") {
    return {"PORT.BIN", "Portugese"};
  }
  std::string displayName(languageCode.substr(0, 1));
  // For an empty code, substr(1) would throw std::out_of_range.
  displayName += lowerAscii(languageCode.substr(std::min<std::size_t>(1, languageCode.size())));
  return {std::string(languageCode) + ".bin", std::move(displayName)};
}

}  // namespace wordswap
