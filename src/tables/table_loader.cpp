// Placeholder until the table loader lands.
#include "tables/table_loader.h"

#include "runtime/console_output.h"

namespace wordswap {

LanguageNames languageNames(std::string_view languageCode) {
  return {std::string(languageCode) + ".bin", std::string(languageCode)};
}

void loadCommandTable(std::string_view languageCode) {
  printLine("Done.");
  printStay("Getting " + languageNames(languageCode).displayName + " commands...");
  printLine("Done.");
}

}  // namespace wordswap
