// Placeholder until the conversion pass lands: the run ends after the dialogue.
#include "conversion/conversion_pass.h"

#include "runtime/endings.h"

namespace wordswap {

void runConversion(std::string_view, std::string_view) { endProgram(); }

}  // namespace wordswap
